#pragma once

#include <QList>
#include <QString>

class QAction;
class QMainWindow;
class QMenu;
class QToolBar;
class QWidget;
class TCard;
class TRichViewEdit;
class TZipMaster;
class Tf_Options;
class tActionList;
class tCardFile;
class tCardGroup;

// What a command area may ask of the main window. Areas depend on this and never on Tf_Main, so an area
// can be built, read and tested without the rest of the window's state; the window implements it once.
class tMainWindowLink
{
public:
    virtual ~tMainWindowLink() = default;

    // The open card file (never null while the window exists).
    virtual tCardFile &CardFile() const = 0;
    virtual QString CurrentFileName() const = 0; // empty while untitled
    // The zip component; its Password and AddEncrypt are the open file's protection.
    virtual TZipMaster &ZipMaster() const = 0;
    // The card in the editor, nullptr when none is shown.
    virtual TCard *CurrentCard() const = 0;
    // The cards of the selected rows of the list, in row order.
    virtual QList<TCard *> SelectedCards() const = 0;
    // The card editor and the header above it; nullptr while there is none.
    virtual TRichViewEdit *CardEditor() const = 0;
    virtual TRichViewEdit *RV_Header() const = 0;
    // Writes the editor's document into the shown card's element, so the file holds the latest typing.
    virtual void StoreCurrentCard() = 0;
    // The whole open sequence with every check and message.
    virtual void OpenFile(const QString &fName) = 0;
    // Shows a card in the editor (nothing for nullptr).
    virtual void ShowCard(TCard *aCard) = 0;
    // Loads the shown card's stored body into the editor again, dropping what the editor holds: for
    // commands that changed the stored body of the shown card behind the editor's back.
    virtual void ReloadCurrentCard() = 0;

    // Read-only mode: nothing in the open file may change while it is on.
    virtual bool IsReadOnly() const = 0;
    virtual bool Modified() const = 0;
    virtual void SetModified(bool value) = 0;
    // Rebuilds the visible list from the file, the group tab and the filter.
    virtual void UpdateList() = 0;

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
    // shown.
    virtual void ShowMergedCards(bool selectMarked) = 0;

    // The parent for dialogs and message boxes.
    virtual QWidget *DialogParent() = 0;
    virtual QMainWindow *MainWindow() = 0;
    // Every action of the window and its areas, by ac_... name.
    virtual QAction *Action(const QString &name) const = 0;
    virtual tActionList &Actions() = 0;
    // A menu of the menu bar or a toolbar by its object name ("mi_Format", "tb_Text"); nullptr if absent.
    virtual QMenu *Menu(const QString &name) const = 0;
    virtual QToolBar *Toolbar(const QString &name) const = 0;
    // The options dialog (created with the window).
    virtual Tf_Options *OptionsDialog() const = 0;
};
