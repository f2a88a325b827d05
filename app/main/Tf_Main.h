#pragma once

#include "app/main/ActionTable.h"
#include "app/main/StartupArguments.h"

#include <QMainWindow>

#include <memory>
#include <optional>
#include <span>

class InstanceChannel;
class QMenu;
class QSystemTrayIcon;
class QTimer;
class TZipMaster;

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

    // File commands (FileCommands.cpp, FileOpen.cpp, FileSave.cpp, Instances.cpp).
    // The open card file; empty while the file is untitled (never saved), which is a state, not a name.
    QString CurrentFileName() const { return fCurrentFileName; }
    bool IsUntitled() const { return fCurrentFileName.isEmpty(); }
    // The zip component; its Password and AddEncrypt are the open file's protection.
    TZipMaster &ZipMaster() const { return *fZipMaster; }
    // The whole open sequence with every check and message (also for the recent files and the start-up).
    void OpenFile(const QString &fName);
    // The whole save sequence; true when fName was written. CurrentFileName is not changed.
    bool SaveFile(const QString &fName);
    QString MakeFormCaption(const QString &fName) const;
    void UpdateFormCaption();
    // The recent files, the most recent first; GetMRUFileName is empty for an index outside the list.
    QStringList MRUList() const { return fMRU; }
    QString GetMRUFileName(int i) const;
    void DeleteMRUEntry(int i);
    QTimer *AutoSaveTimer() const { return timer_AutoSave; }
    // The channel other instances reach this one through (nullptr when it could not listen).
    InstanceChannel *Instances() const { return fInstances; }
    // This instance handed its file over to another one and is ending.
    bool Ending() const { return fEnding; }
    static bool IsSampleFile(const QString &fName);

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

    // File commands (FileCommands.cpp, FileOpen.cpp, FileSave.cpp, Instances.cpp).
    void ac_File_ExitExecute();
    void ac_File_NewExecute();
    void ac_File_OpenExecute();
    void ac_File_SaveExecute();
    void ac_File_SaveAsExecute();
    void ac_File_ProtectExecute();
    void ac_File_PropertiesExecute();
    bool SaveCommand();
    bool SaveAsCommand();
    void SetupFileCommands();
    void InitDefaultFilesLocation();
    void PrepareMRUlabels();
    QStringList RecentFiles() const;
    void AddToMRU(const QString &fName);
    void SetMRUCapacity(int capacity);
    void RebuildMRUMenu();
    void timer_AutoSaveTimer();
    void NewFile();
    bool SaveBeforeClosing();
    bool OpenFile_v4(const QString &fName);
    bool OpenFile_v40(const QString &fName);
    bool Open_v1_3(const QString &fName, int vers);
    bool IsFileProtected(const QString &fName) const;
    bool CheckAlreadyOpened(const QString &fName);
    bool CheckFileLocked(const QString &fName);
    void ImportIntoUntitled(const QString &fName);
    bool CreateBackupFile(const QString &fName, QString *error);
    std::optional<QString> AskZipPassword();
    QString ChooseOpenFileName();
    QString ChooseSaveFileName(const QString &proposed);
    void EndInstance();
    // Call points of the card list, editor and group tabs around a change of the whole card file.
    void ReleaseCardViews();
    void ShowLoadedCardFile();
    void StoreEditedCard();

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

    QString fCurrentFileName; // empty while untitled
    bool fSaving = false;
    bool fEnding = false;
    std::unique_ptr<TZipMaster> fZipMaster;
    QStringList fMRU;
    int fMRUCapacity = 32;
    QMenu *mMRUList = nullptr;
    QTimer *timer_AutoSave = nullptr;
    QString fDialogFolder;
    InstanceChannel *fInstances = nullptr;
};
