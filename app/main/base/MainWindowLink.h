#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QDockWidget;
class QMainWindow;
class QMenu;
class QToolBar;
class QWidget;
class TCard;
class TCards;
class tBookmark;
class TRVRuler;
class TRVDocument;
class TRVStyle;
class TRichViewEdit;
class TZipMaster;
class Tf_Options;
class tActionList;
class tCardFile;
class tCardGroup;
class tCardOrderInMaking;

// The parts of the window the View menu shows and hides.
enum class tViewPart { Groups, Header, Ruler, StatusBar };

// What a command area may ask of the main window. Areas depend on this and never on Tf_Main, so an area
// can be built, read and tested without the rest of the window's state; the window implements it once.
class tMainWindowLink
{
public:
    virtual ~tMainWindowLink() = default;

    // The open card file (never null while the window exists).
    virtual tCardFile &CardFile() const = 0;
    // The cards of the list's rows, in row order (rebuilt only by the window's UpdateList).
    virtual const TCards &VisibleCards() const = 0;
    virtual QString CurrentFileName() const = 0; // empty while untitled; the export dialog starts beside it
    // The zip component; its Password and AddEncrypt are the open file's protection.
    virtual TZipMaster &ZipMaster() const = 0;
    // The card in the editor, nullptr when none is shown.
    virtual TCard *CurrentCard() const = 0;
    // The cards of the selected rows of the list, in row order.
    virtual QList<TCard *> SelectedCards() const = 0;
    // The card editor and the header above it; nullptr while there is none.
    virtual TRichViewEdit *CardEditor() const = 0;
    virtual TRichViewEdit *RV_Header() const = 0;
    // The header's document as it is to show, nothing while there is no header, and a new one for it. The
    // header is filled only once it is shown, so a document given while it is hidden waits (RV_Header fills
    // it first).
    virtual std::optional<TRVDocument> HeaderDocument() const = 0;
    virtual void SetHeaderDocument(TRVDocument document) = 0;
    // Writes the editor's document into the shown card's element, so the file holds the latest typing.
    virtual void StoreCurrentCard() = 0;
    // The whole open sequence with every check and message.
    virtual void OpenFile(const QString &fName) = 0;
    // Loads the shown card's stored body into the editor again, dropping what the editor holds: for
    // commands that changed the stored body of the shown card behind the editor's back.
    virtual void ReloadCurrentCard() = 0;

    // Read-only mode: nothing in the open file may change while it is on.
    virtual bool IsReadOnly() const = 0;
    virtual void SetModified(bool value) = 0;

    // The group whose tab is selected; nullptr on the special tabs.
    virtual tCardGroup *CurrentGroup() const = 0;
    // A card about to be deleted leaves the list and the editor; nothing is stored into it.
    virtual void ReleaseCard(TCard *aCard) = 0;
    // A new group of the open file with its tab and menu entries.
    virtual tCardGroup *CreateNewGroup(const QString &aTitle) = 0;
    // Tabs and menu entries for the groups of the open file that have none yet.
    virtual void AddGroupsFromCardfile() = 0;
    // After cards joined the file: the tab of all cards, the list rebuilt, the status bar's panels, and
    // either the cards marked NeedSelect selected (selectMarked; every mark is cleared) or the first card
    // shown. order, when given, is the list's rows made while the cards joined: taken if they still fit.
    virtual void ShowMergedCards(bool selectMarked, std::shared_ptr<tCardOrderInMaking> order) = 0;

    // The place the user is at: the group tab, the filter text, the focused and the top row of the list and
    // the editor's caret item; and going back to one through those controls (nothing for nullptr). A place
    // holds positions, not cards: going back shows whatever sits there now.
    virtual std::unique_ptr<tBookmark> SetBookmark() const = 0;
    virtual void GoToBookmark(const tBookmark *aBookmark) = 0;

    // The parent for dialogs and message boxes.
    virtual QWidget *DialogParent() = 0;
    virtual QMainWindow *MainWindow() = 0;
    // Every action of the window and its areas, by ac_... name.
    virtual QAction *Action(const QString &name) const = 0;
    // The window's whole action table (the help's list of keys walks it).
    virtual tActionList &Actions() = 0;
    // A menu of the menu bar (or the list's pop-up menu "pm_LV") or a toolbar by its object name
    // ("mi_Format", "tb_Text"); nullptr if absent.
    virtual QMenu *Menu(const QString &name) const = 0;
    virtual QToolBar *Toolbar(const QString &name) const = 0;
    // What an area puts into a menu of the menu bar or the list's pop-up menu (after the menu's own entries
    // and what others put in before): put in when the menu is first filled, as the user opens it.
    virtual void AddToMenu(const QString &name, std::function<void(QMenu *)> add)
    {
        if (QMenu *menu = Menu(name))
            add(menu);
    }

    // The task panel: puts an area's page widget on the panel's page of that caption ("Styles and
    // Formatting", "Default Formatting", ...; the panel keeps its own page order), and shows the panel on
    // the page that holds the widget.
    virtual void AddTaskPage(const QString &caption, QWidget *page) = 0;
    virtual void GoToTask(QWidget *page) = 0;

    // The frame around the list and the editor: the parts the View menu switches (hiding the group tabs
    // goes back to all cards; the header shows only while a card is), the ruler, the card-list panel.
    virtual bool ViewPartVisible(tViewPart part) const = 0;
    virtual void SetViewPartVisible(tViewPart part, bool visible) = 0;
    virtual TRVRuler *Ruler() const = 0;
    virtual QDockWidget *ListPanel() const = 0;
    // The options dialog on a page (Tf_Options::tPage; -1: the page it was left on), applied on OK; or on
    // its View page with one view entry (Tf_Options::tViewPage) chosen.
    virtual void ShowOptions(int thePage) = 0;
    virtual void ShowViewOptions(int ViewItem) = 0;
    // Entry i of the recent files (the most recent is 0): opened (asking about unsaved changes first), or
    // taken out of the recent-file lists. Nothing for an index outside the list.
    virtual void OpenRecentFile(int i) = 0;
    virtual void DeleteRecentFile(int i) = 0;
    // The options dialog, made when first asked for: it takes a while to build, and most runs never open it.
    virtual Tf_Options *OptionsDialog() = 0;
    // The window's named styles (oCustomStyles.h), owned by its styles area: pair 0 is the default style of
    // new cards and of every document the window's commands build. Whoever changes them calls the styles
    // area's SetCustomStyles afterwards.
    virtual const TRVStyle &CustomStyles() const = 0;
    virtual TRVStyle &CustomStyles() = 0;
};
