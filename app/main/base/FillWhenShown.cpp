/*
 * Defers a costly fill until the widget shows or code asks for it. MarkChanged only flags the
 * contents stale, and the Show event filter or Ensure runs the fill once.
 */
#include "app/main/base/FillWhenShown.h"

#include <QEvent>
#include <QWidget>

tFillWhenShown::tFillWhenShown(QWidget *widget, std::function<void()> fill)
    : QObject(widget)
    , fWidget(widget)
    , fFill(std::move(fill))
{
    widget->installEventFilter(this);
}

void tFillWhenShown::MarkChanged()
{
    fOutOfDate = true;
    if (fWidget->isVisible())
        Ensure();
}

void tFillWhenShown::Ensure()
{
    if (!fOutOfDate)
        return;
    // Cleared first: filling may ask for the contents again.
    fOutOfDate = false;
    fFill();
}

bool tFillWhenShown::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == fWidget && event->type() == QEvent::Show)
        Ensure();
    // Returning false lets the widget still get its Show event.
    return false;
}
