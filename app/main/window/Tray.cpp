#include "app/main/window/Tf_Main.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

void Tf_Main::CreateTrayIcon()
{
    // Without a tray there is nowhere to bring a hidden window back from: then the window is never hidden.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    fTrayIcon = new QSystemTrayIcon(windowIcon(), this);
    fTrayIcon->setObjectName(QStringLiteral("TrayIcon"));
    fTrayIcon->setToolTip(windowTitle());
    connect(this, &QWidget::windowTitleChanged, fTrayIcon, &QSystemTrayIcon::setToolTip);

    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("pm_TryIcon"));
    QAction *restore = menu->addAction(QStringLiteral("Open qorCardfile"));
    restore->setObjectName(QStringLiteral("mi_Restore"));
    QAction *closeItem = menu->addAction(QStringLiteral("Close"));
    closeItem->setObjectName(QStringLiteral("mi_close"));
    menu->setDefaultAction(restore);
    connect(restore, &QAction::triggered, this, &Tf_Main::RestoreFromTray);
    connect(closeItem, &QAction::triggered, this, &Tf_Main::mi_closeClick);
    fTrayIcon->setContextMenu(menu);

    connect(fTrayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            RestoreFromTray();
    });
    fTrayIcon->show();
}

void Tf_Main::RestoreFromTray()
{
    // The first showing of a program started in the tray runs the start-up work here.
    showNormal();
    raise();
    activateWindow();
}

void Tf_Main::mi_closeClick()
{
    close();
}

void Tf_Main::SetMinimizeToTray(bool value)
{
    fMinimizeToTray = value;
}

void Tf_Main::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !isMinimized())
        return;
    if (fMinimizeToTray && fTrayIcon)
        // Hiding inside the state change confuses some window managers; do it right after.
        QTimer::singleShot(0, this, [this] {
            if (isMinimized())
                hide();
        });
}
