#pragma once

#include "app/main/ActionTable.h"
#include "app/main/StartupArguments.h"

#include <QMainWindow>

#include <span>

class QSystemTrayIcon;

// The main window's status: closing is refused unless it is idle.
enum tStatus { st_Idle, st_Saving };

// The main window. Its commands live in one source file per command area (FileCommands.cpp,
// CardList.cpp, ...); the state they share is declared here once. Start-up and shut-down are in
// Startup.cpp, the tray in Tray.cpp, the menus and toolbars in MainMenu.cpp.
class Tf_Main : public QMainWindow
{
    Q_OBJECT

public:
    explicit Tf_Main(const tStartupArguments &arguments = {}, QWidget *parent = nullptr);
    ~Tf_Main() override;

    // The start-minimised setting, read straight from the settings file before the window first shows.
    static bool ReadStartMinimizedSetting();
    // Shows the window, or leaves only the tray icon when starting minimised and a tray is there.
    void ShowAtStart(bool startMinimized);

    const tStartupArguments &StartupArguments() const { return fStartupArguments; }
    // True until the window is first shown; that showing opens the start-up file.
    bool FirstShowPending() const { return fFirstShow; }

    // Actions by their ac_... name; nullptr for a name that is not there.
    QAction *Action(const QString &name) const;
    QStringList ActionNames() const;
    // Names listed by the menu and toolbar tables that no action has; empty when the tables are right.
    QStringList UnknownActionNames() const { return fUnknownActionNames; }

    tStatus Status() const { return fStatus; }
    void SetStatus(tStatus status);

    // The open card file has unsaved changes. Changed only here, so that everything following it can
    // listen to ModifiedChanged.
    bool Modified() const { return fModified; }
    void SetModified(bool value);
    // Asks "Save changes ?" when there are unsaved changes; false means the caller must stop.
    bool CheckDirty();

    // The window's close box minimises instead of closing (File > Exit and the tray's Close still close).
    bool MinimizeOnClosing() const { return fMinimizeOnClosing; }
    void SetMinimizeOnClosing(bool value);
    // Minimising hides the program in the tray; has no effect without a tray.
    bool MinimizeToTray() const { return fMinimizeToTray; }
    void SetMinimizeToTray(bool value);
    // nullptr when the desktop has no system tray.
    QSystemTrayIcon *TrayIcon() const { return fTrayIcon; }
    // The tray icon's click and its "Open qorCardfile".
    void RestoreFromTray();

    // Applies Options to the window (DlgOnly: only what the options dialog changes) and reads the window's
    // own state back into Options (SettingsTransfer.cpp).
    void SetToForm(bool DlgOnly);
    void GetFromForm();

signals:
    void ModifiedChanged(bool modified);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Action tables, one per command area.
    static std::span<const tActionDef> FileActions();
    static const std::vector<tActionGroupDef> &MenuTable();
    static const std::vector<tActionGroupDef> &ToolbarTable();

    void CreateActions();
    void CreateMenus();
    void CreateTrayIcon();

    // Start-up and shut-down (Startup.cpp).
    void FormCreate();
    void FormShow();
    void OpenStartupFile();
    bool FormCloseQuery();
    void FormClose();
    void MinimizeApplication();

    // Where the settings come in (Startup.cpp).
    void LoadSettings();
    bool SaveSettings();
    bool OpenLastSetting() const;
    void PrepareDocumentXML();
    void GoToStartupGroup();
    void SetStartupFilterText(const QString &text);
    void GoToStartupTab(const QString &name);
    void AskKeepClipboard();

    // File commands (FileCommands.cpp).
    void ac_File_ExitExecute();
    void InitDefaultFilesLocation();
    void PrepareMRUlabels();
    QStringList RecentFiles() const;
    void OpenFile(const QString &fileName);
    void NewFile();
    bool SaveBeforeClosing();

    // Tray (Tray.cpp).
    void mi_closeClick();

    tStartupArguments fStartupArguments;
    bool fFirstShow = true;
    tActionList fActions;
    QStringList fUnknownActionNames;
    tStatus fStatus = st_Idle;
    bool fModified = false;
    bool fMinimizeOnClosing = false;
    bool fMinimizeToTray = false;
    QSystemTrayIcon *fTrayIcon = nullptr;

    // Tools commands and the options dialog (ToolsCommands.cpp).
public:
    // The options dialog on a page (Tf_Options::tPage), or on the one it was left on (-1); applied on OK.
    void ShowOptions(int thePage = -1);
    // The options dialog on its View page with one view entry (Tf_Options::tViewPage) chosen.
    void ShowViewOptions(int ViewItem);

private:
    static std::span<const tActionDef> ToolsActions();
    void CreateOptionsDialog();
    void ac_OptionsExecute();
    void FillStartupGroups();
};
