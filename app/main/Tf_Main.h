#pragma once

#include "app/main/ActionTable.h"
#include "app/main/StartupArguments.h"

#include <QMainWindow>

#include <array>
#include <memory>
#include <optional>
#include <span>

class InstanceChannel;
class QDockWidget;
class QKeyEvent;
class QLabel;
class QMenu;
class QSystemTrayIcon;
class QTimer;
class TCard;
class TZipMaster;
class tCardGroup;
class tCardListModel;
class tCardListView;
class tBookmark;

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

    // Card list (CardList.cpp). Row i of the list LV is entry i of VisibleCards; the selection is held by
    // row. The tab and the filter are set by the group tab and filter areas, then UpdateList is run.
    void SetSelectedTab(const QString &caption, tCardGroup *group); // "all", "ungrouped" or a group's tab
    const QString &SelectedTabCaption() const { return fSelectedTabCaption; }
    tCardGroup *CurrentGroup() const { return fCurrentGroup; }
    void SetFilterText(const QString &text) { fFilterText = text; }
    const QString &FilterText() const { return fFilterText; }
    TCard *CurrentCard() const { return fCurrentCard; }       // the card in the editor
    void SetCurrentCard(TCard *card) { fCurrentCard = card; } // forget it without storing edits
    void UpdateList();                                        // the only rebuild of VisibleCards
    bool MatchesGroup(const TCard *aCard) const;
    bool MatchesFilter(const TCard *aCard, const QString &upperFilter) const;
    TCard *GetCardFromList(int Ind) const; // nullptr outside the rows
    TCard *GetCurrentCard() const;         // card of the first selected row
    int ItemIndex() const;                 // first selected row, -1 when none
    QList<int> SelectedRows() const;       // ascending
    int LastListIndex() const { return fLastListIndex; }
    bool GotoCardInd(int Ind); // selects row Ind (clamped) alone, shows its card; false when out of range
    bool GotoCard(const TCard *aCard);
    bool GoToCardByTitle(const QString &aTitle);
    bool GoToFirstCard();
    bool GoToNextCard();
    void ShowCard(TCard *aCard); // the one way a card is shown in the editor
    void SetNavigationActions();
    void UpdateCardActions();
    void UpdateStatusBar();
    void ShowStatusBarPanels(); // leaves the "No File Opened" text for good
    QString StatusBarText(int panel) const;
    void SortList(int Order);
    void SelectMarkedCards();
    void LV_BeginUpdate() { fLV_Updating = true; }
    void LV_EndUpdate() { fLV_Updating = false; }
    bool LV_Updating() const { return fLV_Updating; }
    int LVDataFind(const QString &FindString, int StartIndex, bool Wrap) const; // type-ahead; -1 for none
    tCardListView *LV() const { return fLV; }
    tCardListModel *LVModel() const { return fLVModel; }
    QMenu *pm_LV() const { return fpm_LV; }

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

    // Help (HelpCommands.cpp) and the USB copy wizard (UsbCommands.cpp). The lbl_ handlers serve the
    // links of the task panel's "Getting Started" page.
    void lbl_UserGuideClick();
    void lbl_WhatIsNewClick();
    void lbl_HomePageClick();
    static std::span<const tActionDef> HelpActions();
    static std::span<const tActionDef> UsbActions();
    void ac_Help_ContentsExecute();
    void ac_Help_HomePageExecute();
    void ac_Help_OpenSampleFileExecute();
    void ac_Help_CheckVersionExecute();
    void ac_Help_AboutExecute();
    void ac_Tools_FlashExecute();

    // Card list (CardList.cpp).
    static std::span<const tActionDef> CardListActions();
    void CreateCardList();
    void ac_Navigation_FirstExecute();
    void ac_Navigation_PreviousExecute();
    void ac_Navigation_NextExecute();
    void ac_Navigation_LastExecute();
    void ac_SortbyTitleExecute() { SortList(0); }
    void ac_SortByCreatedExecute() { SortList(1); }
    void ac_SortByModifiedExecute() { SortList(2); }
    void ac_SortByIconsExecute() { SortList(3); }
    void ac_Card_SelectAllExecute();
    void LVChange();
    void LVClick();
    bool LVKeyDown(QKeyEvent *event);
    bool LVEditing() const;
    void LVEdited(TCard *card, const QString &S);
    void LVEditorClosed();
    void pm_LVPopup(const QPoint &pos);
    bool RunListAction(const char *name);
    void ApplyListSettings();
    void TakeListSettings();
    void SetListPanelCaption(bool visible);
    void UpdateCurrentCard();          // call point: the editor glue stores the edited card
    void LoadCardIntoEditor(TCard *);  // call point: the editor glue loads or hides the card body
    void LV_FocusEditor();             // call point: focus the editor when it is enabled
    void LV_GoToNextTab(bool forward); // call point: the group tabs select the next or previous tab
    void LV_ToggleTaskPanel();         // call point: show or hide the task panel

    tStartupArguments fStartupArguments;
    bool fFirstShow = true;
    tActionList fActions;
    QStringList fUnknownActionNames;
    tStatus fStatus = st_Idle;
    bool fModified = false;
    bool fMinimizeOnClosing = false;
    bool fMinimizeToTray = false;
    QSystemTrayIcon *fTrayIcon = nullptr;

    // Card list (CardList.cpp).
    QDockWidget *fListPanel = nullptr; // pn_List
    tCardListView *fLV = nullptr;
    tCardListModel *fLVModel = nullptr;
    QMenu *fpm_LV = nullptr;
    QList<QLabel *> fStatusPanels;
    QLabel *fStatusSingleText = nullptr;
    TCard *fCurrentCard = nullptr;
    tCardGroup *fCurrentGroup = nullptr;
    QString fSelectedTabCaption = QStringLiteral("all");
    QString fFilterText;
    qint32 fListColor = 0;
    int fLastListIndex = -1;
    bool fLV_Updating = false;
    bool fRebuildingList = false; // rows come and go: selection signals are not the user's
    bool fSelectingRow = false;   // GotoCardInd selects and then shows the card itself
    TCard *fEditedCard = nullptr; // renamed in place; the list is rebuilt once its editor has closed

    // Bookmarks and history (Bookmarks.cpp) and the card clipboard (CardClipboard.cpp).
public:
    int GetFocusedLVItemIndex() const;
    std::unique_ptr<tBookmark> SetBookmark() const;
    void GoToBookmark(const tBookmark *aBookmark); // nothing for nullptr
    std::unique_ptr<tBookmark> SetBookmark_sel();  // also marks the selected cards (NeedSelect)
    void GoToBookmark_sel(const tBookmark *aBookmark);
    void UpdateHistory();
    const tBookmark *NumberedBookmark(int slot) const; // slot 0..9, nullptr while unset
    static QString GetClipboardFileName();             // empty when the private folder is unavailable
    bool ListToClipboard();
    void ListFromClipboard();

private:
    static std::span<const tActionDef> BookmarkActions();
    static std::span<const tActionDef> ClipboardActions();
    void CreateBookmarkMenus();
    void CreateCardClipboard();
    template <int N> void ac_Bookmarks_SetExecute() { SetNumberedBookmark(N); }
    template <int N> void ac_Bookmarks_GoToExecute() { GoToBookmark(fBookmarks[N].get()); }
    void SetNumberedBookmark(int slot);
    void ac_Bookmark_BackExecute();
    void ac_Card_CopyExecute();
    void ac_Card_CutExecute();
    void ac_Card_PasteExecute();
    int BookmarkGroupTabIndex() const;               // call point: the strip's TabIndex
    void BookmarkSelectGroupTab(int index);          // call point: select a tab through the strip
    void BookmarkSetFilterText(const QString &text); // call point: the filter box's text
    int BookmarkCaretItemNo() const;                 // call point: the editor's current item number
    void BookmarkSetCaretItem(int itemNo);           // call point: caret at offset 1 of an editor item
    void ScrollRowToTop(int row);
    std::array<std::unique_ptr<tBookmark>, 10> fBookmarks; // Bookmark_0 .. Bookmark_9
    std::array<std::unique_ptr<tBookmark>, 2> Bookmarks_History;
    int id_History = 0;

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
