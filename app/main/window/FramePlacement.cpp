#include "app/main/window/FramePlacement.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

void tFramePlacement::Watch(QWidget &window)
{
    auto *placement = new tFramePlacement(window);
    // The window may have been framed already (on a platform without a window manager there is nothing to
    // wait for).
    if (placement->Place())
        delete placement;
}

tFramePlacement::tFramePlacement(QWidget &window)
    : QObject(&window)
    , fWindow(&window)
{
    window.installEventFilter(this);
    if (QWindow *handle = window.windowHandle())
        handle->installEventFilter(this);
}

bool tFramePlacement::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Expose:
    case QEvent::WindowStateChange:
        break;
    default:
        return QObject::eventFilter(watched, event);
    }
    // Placing moves the window, which comes back here; the second look finds nothing to do.
    const bool exposure = event->type() == QEvent::Expose;
    if (Place() || exposure)
        deleteLater();
    return QObject::eventFilter(watched, event);
}

bool tFramePlacement::Place()
{
    QWidget *window = fWindow;
    QWindow *handle = window ? window->windowHandle() : nullptr;
    if (!handle || !window->isVisible())
        return true;
    // A maximised or full-screen window is the window manager's to place; a minimised one is not on screen.
    if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
        return false;
    const QScreen *where = window->screen();
    if (!where)
        return false;
    const QRect area = where->availableGeometry();
    const QMargins frame = handle->frameMargins();
    const QRect inside = window->geometry();
    // The largest inside whose frame fits, but never below the window's minimum size.
    QSize size = inside.size().boundedTo(
        QSize(area.width() - frame.left() - frame.right(), area.height() - frame.top() - frame.bottom()));
    size = size.expandedTo(window->minimumSize());
    const int left = qMax(area.left() + frame.left(),
                          qMin(inside.left(), area.right() + 1 - frame.right() - size.width()));
    const int top = qMax(area.top() + frame.top(),
                         qMin(inside.top(), area.bottom() + 1 - frame.bottom() - size.height()));
    const QRect placed(QPoint(left, top), size);
    if (placed != inside)
        window->setGeometry(placed);
    return !frame.isNull() || handle->isExposed();
}
