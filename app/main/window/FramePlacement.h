#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// Keeps the whole frame of a window that has just been shown, title bar included, inside the available
// area of its screen: moved, and made smaller when the frame is larger than that area. The settings keep the
// inside of the window and cannot know the frame, which exists only once the window manager has put it
// around the shown window, some time after show() (on the window's first exposure at the latest). The
// placement watches the window until it has seen the frame, then lets the user move it anywhere, and
// deletes itself.
class tFramePlacement : public QObject
{
public:
    // Starts watching Window, which must be shown.
    static void Watch(QWidget &window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit tFramePlacement(QWidget &window);
    // Puts the frame inside the area; true once the frame was known (or can no longer come).
    bool Place();

    QPointer<QWidget> fWindow;
};
