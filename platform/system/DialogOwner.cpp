#include "platform/system/DialogOwner.h"

#include <QApplication>
#include <QMainWindow>
#include <QWidget>

namespace {

// Pop-up menus, tool tips and splash screens come and go on their own; nothing is stacked on them.
bool CanOwn(const QWidget *window)
{
    if (!window || !window->isVisible())
        return false;
    const Qt::WindowType type = window->windowType();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen && type != Qt::Desktop;
}

} // namespace

QWidget *DialogOwner()
{
    if (QWidget *modal = QApplication::activeModalWidget(); CanOwn(modal))
        return modal;
    if (QWidget *active = QApplication::activeWindow(); CanOwn(active))
        return active;
    // The program's main window before any other of its windows (the help, a modeless dialog).
    QWidget *other = nullptr;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!CanOwn(window) || window->parentWidget())
            continue;
        if (qobject_cast<QMainWindow *>(window))
            return window;
        if (!other)
            other = window;
    }
    return other;
}
