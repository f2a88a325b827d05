#include "app/dialogs/Tf_progress.h"
#include "app/main/areas/RecentFiles.h"
#include "app/main/window/FramePlacement.h"
#include "app/main/window/Tf_Main.h"
#include "app/oOptions.h"

#include <QApplication>
#include <QCloseEvent>
#include <QScopeGuard>
#include <QSystemTrayIcon>

void Tf_Main::ShowAtStart(bool startMinimized)
{
    if (!ShowMainWindowAtStart(startMinimized, fTrayIcon != nullptr))
        return;
    // Without a tray, starting minimised still leaves a window in the task bar to come back to.
    if (startMinimized)
        showMinimized();
    else
        show();
}

void Tf_Main::FormCreate()
{
    InitDefaultFilesLocation();
    LoadSettings();
    fStatus = st_Idle;
}

void Tf_Main::setVisible(bool visible)
{
    // The window is on the screen before the start-up file is read (the show event comes before that),
    // so a large file opens in a window the user already sees, with its progress in front of it.
    QMainWindow::setVisible(visible);
    if (!visible || !fFirstShow)
        return;
    // Cleared first: opening the start-up file may show dialogs, and they must not start it again.
    fFirstShow = false;
    // The settings keep the inside of the window: its frame is kept on the screen once the window manager
    // has put one around it.
    tFramePlacement::Watch(*this);
    FormShow();
}

void Tf_Main::FormShow()
{
    fRecentFiles->PrepareMRUlabels();
    OpenStartupFile();
    GoToStartupGroup();
    if (fStartupArguments.FilterText)
        SetStartupFilterText(*fStartupArguments.FilterText);
    if (fStartupArguments.GroupTab)
        GoToStartupTab(*fStartupArguments.GroupTab);
}

void Tf_Main::OpenStartupFile()
{
    const tStartupFile startup =
        ChooseStartupFile(fStartupArguments, OpenLastSetting(), fRecentFiles->MRUList());
    switch (startup.Action) {
    case tStartupFileAction::OpenArgument:
    case tStartupFileAction::OpenRecent:
        OpenFile(startup.FileName);
        break;
    case tStartupFileAction::NewFile:
        NewFile();
        break;
    case tStartupFileAction::KeepUntitled:
        break;
    }
}

void Tf_Main::closeEvent(QCloseEvent *event)
{
    // The close box, Alt+F4 and the window menu come from the window system; File > Exit and the tray's
    // Close call close() from code and always end the program.
    if (event->spontaneous() && fMinimizeOnClosing) {
        event->ignore();
        MinimizeApplication();
        return;
    }
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
    if (fTrayIcon)
        fTrayIcon->hide();
    // The main window going ends the program, also when it was hidden in the tray at the time.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

bool Tf_Main::FormCloseQuery()
{
    // While a long operation runs (progress window up, or a save) the file is in between: nothing may close
    // it.
    if (IsProgressShowing() || fStatus != st_Idle)
        return false;
    return CheckDirty();
}

void Tf_Main::FormClose()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    SaveSettings();
    AskKeepClipboard();
}

void Tf_Main::MinimizeApplication()
{
    showMinimized();
}

void Tf_Main::GoToStartupGroup()
{
    const tOptions &o = Options();
    if (o.d_gb_StartGroup_ItemIndex == 1)
        GoToTab(o.LastUsedGroup);
    else if (o.d_gb_StartGroup_ItemIndex == 2)
        GoToTab(o.cb_StartupGroup__text);
}

void Tf_Main::SetStartupFilterText(const QString &text)
{
    SetFilterBoxText(text);
}

void Tf_Main::GoToStartupTab(const QString &name)
{
    GoToTab(name);
}
