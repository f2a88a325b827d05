#pragma once

#include "app/main/base/ActionTable.h"
#include "app/main/base/CommandArea.h"
#include "app/main/base/MainWindowLink.h"
#include "app/main/editor/CardEditorPart.h"
#include "app/main/list/CardListPart.h"
#include "app/main/list/FilterBoxPart.h"
#include "app/main/list/GroupTabPart.h"
#include "app/main/window/MainWindowBase.h"
#include "app/main/window/StartupArguments.h"
#include "model/oCrdCards.h"
#include "platform/richview/RVTypes.h"

#include <QMainWindow>

#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QMimeData;
class QSystemTrayIcon;
class QTimer;
class InstanceChannel;
class tBookmarkCommands;
class tCardFinder;
class tCardListModel;
class tCardListView;
class tDefaultFormatting;
class tDialCommands;
class tFillWhenShown;
class TFindReplaceDialog;
class tHelpCommands;
class tImportCommands;
class TMCTabSet;
class tRecentFiles;
class tSpellCommands;
class tStyleCommands;
class tTaskPanel;
class tWindowLayout;

class Tf_Main;

// The main window's own action rows.
using tActionDef = tActionDefFor<Tf_Main>;

// The main window's status: closing is refused unless it is idle.
enum tStatus { st_Idle, st_Saving };

// The main window: the open card file and the shared core over several source files (CardFileCommands.cpp,
// CardListCommands.cpp, ...). The core's widgets and their state are parts the window owns: the card list
// (tCardListPart), the group tabs (tGroupTabPart), the filter box (tFilterBoxPart) and the card editor
// (tCardEditorPart); the window wires them together and keeps the commands that reach across them. The
// command areas are classes of their own (CommandArea.h) that reach the window through tMainWindowLink; the
// window keeps a member for the areas it calls itself. Start-up and shut-down are in Startup.cpp, the tray in
// Tray.cpp, the menus and toolbars in MainMenu.cpp.
class Tf_Main : public tMainWindowBase, public tMainWindowLink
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
    // Command areas.
    tStyleCommands *StyleCommands() const { return fStyleCommands; }
    tDefaultFormatting *DefaultFormatting() const { return fDefaultFormatting; }
    // True until the window is first shown; that showing opens the start-up file.
    bool FirstShowPending() const { return fFirstShow; }

    // Actions by their ac_... name; nullptr for a name that is not there.
    QAction *Action(const QString &name) const override;
    tActionList &Actions() override { return fActions; }
    QMenu *Menu(const QString &name) const override;
    QToolBar *Toolbar(const QString &name) const override;
    QWidget *DialogParent() override { return this; }
    Tf_Options *OptionsDialog() override;
    // The named styles, kept by the styles area.
    const TRVStyle &CustomStyles() const override;
    TRVStyle &CustomStyles() override;
    tHelpCommands &HelpCommands() const { return *fHelpCommands; }
    tDialCommands &DialCommands() const { return *fDialCommands; }
    tRecentFiles &RecentFiles() const { return *fRecentFiles; }
    tBookmarkCommands &BookmarkCommands() const { return *fBookmarkCommands; }
    tSpellCommands &Spelling() const { return *fSpelling; }
    QMainWindow *MainWindow() override { return this; }
    tCardFile &CardFile() const override { return *fCardFile; }
    const TCards &VisibleCards() const override { return *fVisibleCards; }
    bool IsReadOnly() const override { return fReadOnly; }
    // The link's name for UpdateCurrentCard, which the window's own code calls.
    void StoreCurrentCard() override { UpdateCurrentCard(); }
    void AddTaskPage(const QString &caption, QWidget *page) override;
    void GoToTask(QWidget *page) override;
    tTaskPanel *TaskPanel() const { return fTaskPanel; }
    tWindowLayout *WindowLayout() const { return fWindowLayout; }
    // The docks' pop-up menu pm_Toolbars; the caller owns it.
    QMenu *createPopupMenu() override;
    bool ViewPartVisible(tViewPart part) const override;
    void SetViewPartVisible(tViewPart part, bool visible) override;
    TRVRuler *Ruler() const override { return fEditor.Ruler(); }
    QDockWidget *ListPanel() const override { return fCardList.Panel(); }
    QStringList ActionNames() const;
    tImportCommands *ImportCommands() const { return fImport; }
    // Names listed by the menu and toolbar tables that no action has; empty when the tables are right.
    QStringList UnknownActionNames() const { return fUnknownActionNames; }

    tStatus Status() const { return fStatus; }
    void SetStatus(tStatus status);

    // The open card file has unsaved changes. Changed only here, so that everything following it can
    // listen to ModifiedChanged.
    bool Modified() const { return fModified; }
    void SetModified(bool value) override;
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

    // Card list (CardListCommands.cpp). Row i of the list LV is entry i of VisibleCards(); the selection is
    // held by row. The tab and the filter are set by the group tab and filter areas, then UpdateList is run.
    void SetSelectedTab(const QString &caption, tCardGroup *group) // "all", "ungrouped" or a group's tab
    {
        fGroupTabs.SetSelectedTab(caption, group);
    }
    const QString &SelectedTabCaption() const { return fGroupTabs.SelectedTabCaption(); }
    tCardGroup *CurrentGroup() const override { return fGroupTabs.CurrentGroup(); }
    void SetFilterText(const QString &text) { fCardList.SetFilterText(text); }
    const QString &FilterText() const { return fCardList.FilterText(); }
    TCard *CurrentCard() const override { return fEditor.CurrentCard(); } // the card in the editor
    void SetCurrentCard(TCard *card) { fEditor.SetCurrentCard(card); }    // forget it without storing edits
    void UpdateList();                // the only rebuild of VisibleCards()
    tCardListQuery ListQuery() const; // the selected tab, the filter text and the filter options
    bool MatchesGroup(const TCard *aCard) const;
    bool MatchesFilterTitle(QStringView upperTitle, const QString &upperFilter) const;
    TCard *GetCardFromList(int Ind) const; // nullptr outside the rows
    TCard *GetCurrentCard() const;         // card of the first selected row
    int ItemIndex() const;                 // first selected row, -1 when none
    QList<int> SelectedRows() const;       // ascending
    int LastListIndex() const { return fCardList.LastIndex(); }
    bool GotoCardInd(int Ind); // selects row Ind (clamped) alone, shows its card; false when out of range
    bool GotoCard(const TCard *aCard);
    bool GoToCardByTitle(const QString &aTitle);
    bool GoToFirstCard();
    bool GoToNextCard();
    bool GoToNextCardWith(const QString &text); // the next card whose stored text may hold text
    void ShowCard(TCard *aCard);                // the one way a card is shown in the editor
    void ReloadCurrentCard() override;
    void SetNavigationActions();
    void UpdateCardActions();
    void UpdateStatusBar();
    void ShowStatusBarPanels(); // leaves the "No File Opened" text for good
    void ApplyStatusBarPanels();
    QString StatusBarText(int panel) const;
    void SortList(int Order);
    void SelectMarkedCards();
    void ReleaseCard(TCard *aCard) override;
    void ShowMergedCards(bool selectMarked, std::shared_ptr<tCardOrderInMaking> order) override;
    void LV_BeginUpdate() { fCardList.SetUpdating(true); }
    void LV_EndUpdate() { fCardList.SetUpdating(false); }
    bool LV_Updating() const { return fCardList.Updating(); }
    int LVDataFind(const QString &FindString, int StartIndex, bool Wrap) const; // type-ahead; -1 for none
    tCardListView *LV() const { return fCardList.View(); }
    tCardListModel *LVModel() const { return fCardList.Model(); }
    QMenu *pm_LV() const { return fCardList.PopupMenu(); }

    // File commands (CardFileCommands.cpp, FileOpen.cpp, FileSave.cpp, Instances.cpp).
    // The open card file; empty while the file is untitled (never saved), which is a state, not a name.
    QString CurrentFileName() const override { return fCurrentFileName; }
    bool IsUntitled() const { return fCurrentFileName.isEmpty(); }
    // The zip component; its Password and AddEncrypt are the open file's protection.
    TZipMaster &ZipMaster() const override { return *fZipMaster; }
    // The whole open sequence with every check and message (also for the recent files and the start-up).
    void OpenFile(const QString &fName) override;
    // The whole save sequence; true when fName was written. CurrentFileName is not changed.
    bool SaveFile(const QString &fName);
    QString MakeFormCaption(const QString &fName) const;
    void UpdateFormCaption();
    void OpenRecentFile(int i) override;
    void DeleteRecentFile(int i) override;
    QTimer *AutoSaveTimer() const { return fAutoSaveTimer; }
    QString DialogStartFolder();
    // The channel other instances reach this one through (nullptr when it could not listen).
    InstanceChannel *Instances() const { return fInstances; }
    // This instance handed its file over to another one and is ending.
    bool Ending() const { return fEnding; }
    static bool IsSampleFile(const QString &fName);
    // Showing the window the first time runs the start-up work once the window is on the screen.
    void setVisible(bool visible) override;

signals:
    void ModifiedChanged(bool modified);

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Action tables, one per command area.
    static std::span<const tActionDef> FileActions();
    static const std::vector<tActionGroupDef> &MenuTable();
    static const std::vector<tActionGroupDef> &ToolbarTable();

    // Command areas that keep their state to themselves; the window owns them as children and runs their
    // steps (CommandArea.h) in the order they were added.
    template <class Area> Area *AddArea()
    {
        auto *area = new Area(static_cast<tMainWindowLink &>(*this), this);
        fAreas.push_back(area);
        return area;
    }
    void CreateActions();
    void CreateMenus();
    void ReachShortcutsFromTheWholeWindow();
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
    void GoToStartupGroup();
    void SetStartupFilterText(const QString &text);
    void GoToStartupTab(const QString &name);
    void AskKeepClipboard();

    // File commands (CardFileCommands.cpp, FileOpen.cpp, FileSave.cpp, Instances.cpp).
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
    QString ChooseOpenFileName();
    QString ChooseSaveFileName(const QString &proposed);
    void EndInstance();
    // Around a change of the whole card file: the list, the editor and the group tabs let go of the old
    // cards, show the new ones, and hand back the edited body first.
    void ReleaseCardViews();
    void ShowLoadedCardFile();

    // Tray (Tray.cpp).
    void mi_closeClick();

    // Command areas.
    tHelpCommands *fHelpCommands = nullptr;
    tDialCommands *fDialCommands = nullptr;
    tRecentFiles *fRecentFiles = nullptr;
    tBookmarkCommands *fBookmarkCommands = nullptr;
    tSpellCommands *fSpelling = nullptr;

    // Card list (CardListCommands.cpp).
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
    // The keys the list and the filter box answer alike: Ctrl+Tab and Ctrl+Shift+Tab through the group tabs,
    // Ctrl+F1 for the task panel. True when the key was one of them.
    bool ListPanelKeyDown(QKeyEvent *event);
    bool LVEditing() const;
    void LVEdited(TCard *card, const QString &S);
    void LVEditorClosed();
    void pm_LVPopup(const QPoint &pos);
    bool RunListAction(const char *name);
    void ApplyListSettings();
    void TakeListSettings();
    void SetListPanelCaption(bool visible);
    void UpdateCurrentCard() { fEditor.UpdateCurrentCard(); } // the edited body stored into the shown card
    // The card's body shown, or the editor hidden without a card.
    void LoadCardIntoEditor(TCard *aCard) { fEditor.LoadCardIntoEditor(aCard, LV_Updating()); }
    void LV_FocusEditor() { fEditor.FocusEditor(); } // the focus to the editor when it is enabled
    void LV_GoToNextTab(bool forward);               // the next or previous group tab selected
    void LV_ToggleTaskPanel();                       // Ctrl+F1: show or hide the task panel

    tStartupArguments fStartupArguments;
    bool fFirstShow = true;
    tActionList fActions;
    QStringList fUnknownActionNames;
    std::vector<tCommandArea *> fAreas;
    tTaskPanel *fTaskPanel = nullptr;
    tWindowLayout *fWindowLayout = nullptr;
    tImportCommands *fImport = nullptr;
    tStyleCommands *fStyleCommands = nullptr;
    tDefaultFormatting *fDefaultFormatting = nullptr;
    tStatus fStatus = st_Idle;
    bool fModified = false;
    bool fReadOnly = false; // read-only mode, which ac_File_Lock shows
    bool fMinimizeOnClosing = false;
    bool fMinimizeToTray = false;
    QSystemTrayIcon *fTrayIcon = nullptr;

    // Card list (CardListCommands.cpp): the part holding the list's widgets and rows.
    tCardListPart fCardList;

    // Card commands (CardCommands.cpp): new, delete, duplicate, rename, properties, icons, read-only mode.
public:
    void AddNewCard(const QString &aTitle); // a card in the current group, shown
    void DeleteAllCards();                  // empties the list, the cards and the editor
    void LockCards();                       // applies ac_File_Lock to the list and the commands
    void SetIcon(int anIconId);             // the selected cards get that icon (-1: none)
    QList<TCard *> SelectedCards() const override;
    void PrepareCardIcons();
    // The icon picker the task panel holds, its icons made first (they are made when its page is first
    // shown).
    QListWidget *lv_CardIcons() const;
    void lbl_pn_CardClick();

private:
    static std::span<const tActionDef> CardActions();
    void CreateCardCommands();
    void ac_Card_NewExecute();
    void ac_Card_DeleteExecute();
    void ac_Card_DuplicateExecute();
    void ac_RenameCardExecute();
    void ac_Card_PropertiesExecute();
    void ac_Card_IconExecute();
    void ac_Card_ShowIconsExecute();
    void ShowIcons(bool fromAction);
    void ac_Card_RemoveIconExecute();
    void ac_CardIcons_ApplyExecute();
    void ac_CardIcons_SetDefaultExecute();
    void ac_File_LockExecute();
    void lv_CardIconsDblClick();
    void ApplyCardLock(const TCard *aCard);
    void ApplyCardSettings();
    void GoToCardIconTask(); // the task panel shows its "Card Icon" page
    void CreateCardIconPage();
    QWidget *fCardIconPage = nullptr;     // pg_Tasks_CardIcon
    QListWidget *fCardIconList = nullptr; // lv_CardIcons
    tFillWhenShown *fCardIconFill = nullptr;

    // Filter box, find and replace (FilterBox.cpp, Search.cpp).
public:
    void ClearFilter();
    void FocusFilter();
    void FocusList();
    void FocusListIfNotEmpty();
    // Puts the text into the filter box, which reacts as to typing (the list follows it).
    void SetFilterBoxText(const QString &text);
    QLineEdit *e_Filter() const { return fFilterBox.Edit(); }
    // The card editor RV; nullptr while there is none.
    TRichViewEdit *CardEditor() const override;
    void ShowInfoBox(const QString &text, const QString &caption);
    // Made when first used, as most runs never search.
    TFindReplaceDialog *dlg_Find();
    TFindReplaceDialog *dlg_Replace();
    // The advanced search page of the task panel (AdvancedSearch.cpp).
    QWidget *pg_tasks_AdvancedSearch() const { return fAdvancedSearchPage; }
    void DoAdvancedSearch();
    void PrepareDateControls();

private:
    static std::span<const tActionDef> FilterActions();
    static std::span<const tActionDef> SearchActions();
    void CreateFilterBox();
    void CreateSearchDialogs();
    void e_FilterChange();
    void ApplyFilterText(); // the list follows the filter box's text now
    void FlushFilterText(); // ... when a rebuild for typed keys is still waiting
    bool e_FilterKeyDown(QKeyEvent *event);
    void e_FilterEnter();
    void ac_ClearFilterExecute();
    void AddCardFromFilter(const QString &title); // Enter in the filter box: a new card of that title
    void ac_Edit_FindExecute();
    void ac_Edit_FindNextExecute();
    void ac_Edit_ReplaceExecute();
    void CreateAdvancedSearchPage();
    void ac_edit_AdvancedSearchExecute();
    void b_AdvSearchGoClick();
    void b_AdvSearchClearClick();
    void AdvSearchGroupAdded(tCardGroup *group);               // its tab and menu entries
    void AdvSearchGroupDeleted(tCardGroup *group);             // drops its tab and menu entries
    static bool IsSearchResultsGroup(const tCardGroup *group); // made by the search, not by the user
    QWidget *fAdvancedSearchPage = nullptr;                    // pg_tasks_AdvancedSearch
    tFilterBoxPart fFilterBox;
    TFindReplaceDialog *fFindDialog = nullptr;    // dlg_Find
    TFindReplaceDialog *fReplaceDialog = nullptr; // dlg_Replace
    std::unique_ptr<tCardFinder> fCardFinder;

    // The places bookmarks record (Bookmarks.cpp) and the card clipboard (CardClipboard.cpp).
public:
    int GetFocusedLVItemIndex() const;
    std::unique_ptr<tBookmark> SetBookmark() const override;
    void GoToBookmark(const tBookmark *aBookmark) override;
    std::unique_ptr<tBookmark> SetBookmark_sel(); // also marks the selected cards (NeedSelect)
    void GoToBookmark_sel(const tBookmark *aBookmark);
    static QString GetClipboardFileName(); // empty when the private folder is unavailable
    bool ListToClipboard();
    void ListFromClipboard();

private:
    static std::span<const tActionDef> ClipboardActions();
    void CreateCardClipboard();
    void ac_Card_CopyExecute();
    void ac_Card_CutExecute();
    void ac_Card_PasteExecute();
    int BookmarkGroupTabIndex() const;               // the strip's TabIndex
    void BookmarkSelectGroupTab(int index);          // selects a tab through the strip
    void BookmarkSetFilterText(const QString &text); // through the filter box
    int BookmarkCaretItemNo() const;
    void BookmarkSetCaretItem(int itemNo);
    void ScrollRowToTop(int row);

    // Tools commands and the options dialog (ToolsCommands.cpp).
public:
    // The options dialog on a page (Tf_Options::tPage), or on the one it was left on (-1); applied on OK.
    void ShowOptions(int thePage = -1) override;
    // The options dialog on its View page with one view entry (Tf_Options::tViewPage) chosen.
    void ShowViewOptions(int ViewItem) override;

private:
    static std::span<const tActionDef> ToolsActions();
    void CreateOptionsDialog();
    void ac_OptionsExecute();
    void FillStartupGroups();
    Tf_Options *fOptionsDialog = nullptr; // f_Options: made hidden when first needed, kept for the whole run

private:
    QString fCurrentFileName; // empty while untitled
    bool fSaving = false;
    bool fEnding = false;
    std::unique_ptr<TZipMaster> fZipMaster;
    // The password the file at fZipMaster's ZipFileName was last read or written with (empty: none); when the
    // protection changes from it, the backup of that file is protected anew.
    QString fPasswordOnDisk;
    QTimer *fAutoSaveTimer = nullptr; // timer_AutoSave
    QString fDialogFolder;
    InstanceChannel *fInstances = nullptr;

    // Card editor: the part holding the card panel pn_Card with the editor RV, the header RV_Header and the
    // ruler, which stores the shown card back into its element (CardEditorPart.h); the window's links,
    // insertions and the editor's commands (CardEditor.cpp, EditorLinks.cpp, CardEditorCommands.cpp).
public:
    TRichViewEdit *RV() const { return fEditor.RV(); }
    // RV's pop-up menu for a click at pos (in RV's viewport): the editor's items, then the program's.
    std::unique_ptr<QMenu> RVAPopupMenuPopup(const QPoint &pos);
    void InsertRVAction(QMenu *menu, const char *name); // "-" for a separator
    TRichViewEdit *RV_Header() const override { return fEditor.RV_Header(); }
    std::optional<TRVDocument> HeaderDocument() const override;
    void SetHeaderDocument(TRVDocument document) override;
    // The editor's document replaces the card element's body.
    void UpdateXML(TCard *aCard) { fEditor.UpdateXML(aCard); }
    void UpdateHeader(TCard *aCard) { fEditor.UpdateHeader(aCard); } // the header shows the card's title
    void UpdateFontControls() { fEditor.UpdateFontControls(); }      // the font boxes show the caret's font
    bool CurrentCardDamaged() const { return fEditor.CurrentCardDamaged(); } // shown read-only, never stored
    void ScanURL(bool UnhideHypertext, bool ClearUndo);
    bool IsCardEmpty() const;
    void RVJump(const QString &target);                 // a link was clicked
    bool Hyperlink_GoToCard(const QString &sHyperlink); // false when it is no "card:" link
    QString LinkHint(const QString &target) const;      // hint text for a link under the mouse
    QString DateTimeText() const;
    void ApplyFontSize(int Value) { fEditor.ApplyFontSize(Value); }

private:
    static std::span<const tActionDef> EditActions();
    void CreateCardEditor();
    void FillHeaderPopup(QMenu *menu); // pm_Header
    bool RVKeyDown(QKeyEvent *event);
    void RVPopup(const QPoint &pos);
    void RVChange();
    void RescanURLSoon();
    bool RVPaste(const QMimeData &source);
    void SetBackgroundToCurrentCard(TColor color) { fEditor.SetBackgroundToCurrentCard(color); }
    void ac_Edit_ScanURLExecute() { ScanURL(true, true); }
    void ac_Edit_InsertDateTimeExecute();
    void ac_FormatBackgroundExecute();
    tCardEditorPart fEditor{*this};

    // Group tabs and group commands (GroupTabs.cpp, GroupCommands.cpp): the part holding the strip, the group
    // menus and the tab the list shows (GroupTabPart.h).
public:
    TMCTabSet *ts_Groups() const;
    QWidget *pn_Groups() const;
    QLabel *lbl_GroupHeader() const;
    static bool IsSpecialTab(const QString &caption);
    QString GetCurrentTab() const;
    bool IsGroupSelected() const;
    tCardGroup *GetCurrentCardGroup() const;
    tCardGroup *GetCardGroupFromTabName(const QString &sTab) const; // letter case ignored
    QString TabByXY(int X, int Y) const;
    tCardGroup *GroupByXY(int X, int Y) const;
    void GoToTab(const QString &TabName);
    void GoToAllGroups();
    void GoToNextTab();
    void GoToPreviousTab();
    tCardGroup *CreateNewGroup(const QString &aTitle) override;
    void AddNewGroup(const QString &aTitle);
    void AddGroupsFromCardfile() override;
    void DeleteGroupsTabs();
    void MoveCardsToGroup(tCardGroup *theGroup);
    void UpdateGroupHeader();
    void RearrangeGroups();

private:
    static std::span<const tActionDef> GroupActions();
    void CreateGroupTabs();
    void ApplyGroupSettings(bool DlgOnly);
    void TakeGroupSettings();
    void ac_Groups_NewExecute();
    void ac_Groups_RenameExecute();
    void ac_Groups_DeleteExecute();
    void ac_Groups_ShowNewTabExecute();
    void ac_Groups_ShowUngroupedTabExecute();
    void ac_Groups_GoToAllExecute() { GoToAllGroups(); }
    void ac_Card_RemoveFromGroupExecute();
    void ts_GroupsChange(int NewTab, bool &AllowChange);
    void ts_GroupsClick();
    bool ts_GroupsCanMove(int From, int To) const;
    void ts_GroupsDragDrop(QObject *Source, const QMimeData *Data, const QPoint &Pos);
    void pn_GroupsResize();
    void AddGroupTab(tCardGroup *aGroup); // with its entries in the group menus
    void UpdateAssignToGroupMenu();
    void UpdateGroupActions();
    void SyncSelectedTab();
    void ShowSpecialTab(const QString &caption, bool shown);
    void SelectDefaultGroupTab();
    QList<TCard *> GroupCommandCards() const;

    tGroupTabPart fGroupTabs;
};
