#pragma once

#include <QObject>

#include <functional>

class QWidget;

// Contents of a widget that cost time to make and are not seen until the widget is shown (a preview on a
// task page): made when the widget is shown, or earlier when code asks for them, instead of each time what
// they show changes. The start-up has every page made, most of them hidden, and filling their previews was
// a good part of it.
class tFillWhenShown : public QObject
{
public:
    // fill makes the contents; it runs at most once for each MarkChanged.
    tFillWhenShown(QWidget *widget, std::function<void()> fill);

    // What the contents show has changed: made now when the widget is visible, else when it is shown or
    // asked for.
    void MarkChanged();
    // Makes the contents now when they are out of date; for code about to read or edit them.
    void Ensure();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *fWidget;
    std::function<void()> fFill;
    bool fOutOfDate = false;
};
