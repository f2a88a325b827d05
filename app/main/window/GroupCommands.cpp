/*
 * Builds the group commands' action table and, in CreateGroupTabs, connects the tab strip's
 * callbacks and signals to the window's handlers, fills the strip's pop-up, the card list's pop-up
 * and Card > Groups, and sets the actions' first enabled and checked states. The commands work
 * through fGroupTabs, which holds the strip and the group menus, and fCardFile->Groups, which
 * holds the groups themselves. Each command that changes a group marks the file modified, and
 * those that change what the list shows also call UpdateList. GroupCommandCards picks the cards
 * that adding and removing act on, and UpdateGroupActions recomputes the enabled states from the
 * read-only state and the selected tab.
 */
#include "app/controls/mcTabs.h"
#include "app/controls/uGradientPanel.h"
#include "app/dialogs/Tdlg_Group_Properties.h"
#include "app/main/list/CardListModel.h"
#include "app/main/list/CardListView.h"
#include "app/main/window/Tf_Main.h"
#include "model/oCrd.h"
#include "platform/system/PromptHook.h"
#include "platform/system/QORdialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QDockWidget>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>

// The group commands, and the wiring of the group tabs (GroupTabPart.h) into the window's actions and menus.

std::span<const tActionDef> Tf_Main::GroupActions()
{
    // Each entry names the action, gives its texts and shortcut (empty for none) and the Tf_Main
    // member run when it triggers; the two entries ending in true are the ones CreateGroupTabs
    // later sets checked.
    static const tActionDef actions[] = {
        {"ac_Groups_New", "New Group", "Ctrl+Alt+N", "New Group", &Tf_Main::ac_Groups_NewExecute},
        {"ac_Groups_Rename", "Current group properties...", "", "Rename Group",
         &Tf_Main::ac_Groups_RenameExecute},
        {"ac_Groups_Delete", "Delete Current group", "", "Delete Group", &Tf_Main::ac_Groups_DeleteExecute},
        {"ac_Groups_ShowNewTab", "Show \"new...\" tab", "", "Show \"new...\" tab",
         &Tf_Main::ac_Groups_ShowNewTabExecute, true},
        {"ac_Groups_ShowUngroupedTab", "Show \"ungrouped\" tab", "", "Show \"ungrouped\" tab",
         &Tf_Main::ac_Groups_ShowUngroupedTabExecute, true},
        {"ac_Groups_GoToAll", "All Cards", "Ctrl+Alt+A", "Go to All Cards",
         &Tf_Main::ac_Groups_GoToAllExecute},
        {"ac_Card_RemoveFromGroup", "Remove from Group", "", "Remove from Group",
         &Tf_Main::ac_Card_RemoveFromGroupExecute},
    };
    // The array is a function-local static, so the span returned keeps pointing at live data after
    // the call.
    return actions;
}

void Tf_Main::CreateGroupTabs()
{
    // These three need a selected group, and none is selected yet; the UpdateGroupActions call at
    // the end of this method sets their real state.
    Action(QStringLiteral("ac_Groups_Rename"))->setEnabled(false);
    Action(QStringLiteral("ac_Groups_Delete"))->setEnabled(false);
    Action(QStringLiteral("ac_Card_RemoveFromGroup"))->setEnabled(false);
    // Checked to match the two ShowSpecialTab calls below, which show both special tabs.
    Action(QStringLiteral("ac_Groups_ShowNewTab"))->setChecked(true);
    Action(QStringLiteral("ac_Groups_ShowUngroupedTab"))->setChecked(true);

    // The strip and the menus exist only once Create has run, so every lookup of them follows this
    // line.
    fGroupTabs.Create(this, ListPanel());
    TMCTabSet *strip = fGroupTabs.Strip();
    // The change callback can veto a tab change through AllowChange; ts_GroupsChange uses this to
    // keep an in-place title edit and to turn the "new..." tab into the New Group command.
    strip->SetOnChange([this](int NewTab, bool &AllowChange) { ts_GroupsChange(NewTab, AllowChange); });
    strip->SetOnCanMove([this](int From, int To) { return ts_GroupsCanMove(From, To); });
    // Only drags from the card list that carry the cards format are accepted; any other drag
    // leaves Accept as the strip passed it.
    strip->SetOnDragOver([this](QObject *Source, const QMimeData *Data, const QPoint &, bool &Accept) {
        if (Source == LV() && Data && Data->hasFormat(tCardListModel::CardsMimeType))
            Accept = true;
    });
    connect(strip, &TMCTabSet::Click, this, &Tf_Main::ts_GroupsClick);
    connect(strip, &TMCTabSet::DragDrop, this, &Tf_Main::ts_GroupsDragDrop);

    QMenu *popup = fGroupTabs.PopupMenu();
    // The names AddTo cannot find are collected in fUnknownActionNames; ac_CustomizeGroups is not
    // among this file's actions and is looked up like the rest.
    fUnknownActionNames += fActions.AddTo(
        popup, {"ac_Groups_New", "ac_Groups_Delete", "ac_Groups_Rename", kSeparator, "ac_Groups_ShowNewTab",
                "ac_Groups_ShowUngroupedTab", kSeparator, "ac_CustomizeGroups"});
    // With a custom policy the strip emits customContextMenuRequested with a position in its own
    // coordinates, hence the mapToGlobal before popping up.
    strip->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(strip, &QWidget::customContextMenuRequested, this,
            [popup, strip](const QPoint &pos) { popup->popup(strip->mapToGlobal(pos)); });

    // The card list's pop-up menu: assign to a group, remove from the group shown.
    QMenu *assignMenu = fGroupTabs.AssignMenu();
    // A submenu's item does nothing when triggered: its key opens the menu beside the list's current row.
    connect(assignMenu->menuAction(), &QAction::triggered, this, [this, assignMenu] {
        // The key can still reach a disabled submenu's action; nothing opens then.
        if (!assignMenu->isEnabled())
            return;
        // With no current index the rectangle is invalid, and the menu opens at the viewport's
        // top-left corner instead.
        const QRect row = LV()->visualRect(LV()->currentIndex());
        assignMenu->popup(LV()->viewport()->mapToGlobal(row.isValid() ? row.bottomLeft() : QPoint()));
    });
    // The unknown names are collected here, once, because the AddTo inside the fill callback drops
    // its result; being static, the list is still there whenever that callback runs.
    static const std::vector<const char *> listItems{"ac_Card_RemoveFromGroup"};
    fUnknownActionNames += fActions.Unknown(listItems);
    AddToMenu(QStringLiteral("pm_LV"), [this, assignMenu](QMenu *list) {
        list->addSeparator();
        list->addMenu(assignMenu);
        fActions.AddTo(list, listItems);
    });

    // Card > Groups.
    QMenu *groupsMenu = new QMenu(QStringLiteral("&Groups"), this);
    groupsMenu->setObjectName(QStringLiteral("mi_Groups"));
    fUnknownActionNames += fActions.AddTo(
        groupsMenu, {"ac_Groups_New", "ac_Groups_Rename", "ac_Groups_Delete", kSeparator,
                     "ac_Groups_ShowNewTab", "ac_Groups_ShowUngroupedTab", kSeparator, "ac_Groups_GoToAll"});
    // AddGoToMenu gives groupsMenu its Go To submenu; "All" is its fixed entry, and AddGroupTab
    // adds one entry per group beside it.
    QAction *goToAll = fGroupTabs.AddGoToMenu(groupsMenu)->addAction(QStringLiteral("&All"));
    goToAll->setObjectName(QStringLiteral("mi_GoToAllGroup"));
    connect(goToAll, &QAction::triggered, this, [this] { GoToAllGroups(); });
    AddToMenu(QStringLiteral("mi_Card"), [groupsMenu](QMenu *cardMenu) {
        cardMenu->addSeparator();
        cardMenu->addMenu(groupsMenu);
    });

    // Without a lock action the enabled states are set only by the calls below and by the tab
    // changes.
    if (QAction *lock = Action(QStringLiteral("ac_File_Lock")))
        connect(lock, &QAction::toggled, this, [this] { UpdateGroupActions(); });
    ShowSpecialTab(tGroupTabPart::TabUngrouped(), true);
    ShowSpecialTab(tGroupTabPart::TabNew(), true);
    UpdateGroupActions();
}

void Tf_Main::UpdateAssignToGroupMenu()
{
    fGroupTabs.UpdateAssignMenu();
}

void Tf_Main::UpdateGroupActions()
{
    // Rename and Delete need a real group tab and a writable file; New needs only the writable
    // file.
    const bool locked = IsReadOnly();
    const bool group = IsGroupSelected();
    Action(QStringLiteral("ac_Groups_Rename"))->setEnabled(group && !locked);
    Action(QStringLiteral("ac_Groups_Delete"))->setEnabled(group && !locked);
    Action(QStringLiteral("ac_Groups_New"))->setEnabled(!locked);
    // With no group shown there is nothing to remove from; otherwise UpdateCardActions decides, as
    // it does for the other card commands.
    if (!CurrentGroup())
        Action(QStringLiteral("ac_Card_RemoveFromGroup"))->setEnabled(false);
    else
        UpdateCardActions();
}

void Tf_Main::MoveCardsToGroup(tCardGroup *theGroup)
{
    // A null group, e.g. a title with no matching tab, changes nothing and leaves the file
    // unmodified.
    if (!theGroup)
        return;
    for (const TCard *card : GroupCommandCards())
        theGroup->AddCard(card);
    SetModified(true);
    UpdateList();
}

// The cards a group command acts on: the card in the editor when one row is selected, else the selected rows'
// cards from the last row up, the order in which they join or leave the group.
QList<TCard *> Tf_Main::GroupCommandCards() const
{
    const QList<int> rows = SelectedRows();
    QList<TCard *> cards;
    if (rows.size() == 1) {
        if (CurrentCard())
            cards.append(CurrentCard());
        return cards;
    }
    // Walking backwards: selected rows 2, 5 and 7 give the cards of rows 7, 5 and 2, in that
    // order; rows whose card cannot be found are skipped.
    for (auto row = rows.crbegin(); row != rows.crend(); ++row) {
        if (TCard *card = GetCardFromList(*row))
            cards.append(card);
    }
    return cards;
}

void Tf_Main::UpdateGroupHeader()
{
    // The header stands at the top of the card panel; until there is one, above the card list.
    QWidget *cardPanel = fEditor.Panel();
    // The fallback takes the second item of the list panel's layout; the header is placed against
    // that widget.
    fGroupTabs.UpdateHeader(cardPanel ? cardPanel : ListPanel()->widget()->layout()->itemAt(1)->widget());
}

void Tf_Main::RearrangeGroups()
{
    // The titles, not the captions: a caption edited in place does not rename its group.
    fCardFile->Groups->RearrangeXMLByStrings(fGroupTabs.GroupTitles());
}

void Tf_Main::ac_Groups_NewExecute()
{
    // Each pass builds a fresh dialog, so after an error the dialog opens again without the text
    // just entered; cancelling at any pass ends the command with nothing changed.
    for (;;) {
        Tdlg_Group_Properties dlg(this);
        dlg.setWindowTitle(QStringLiteral("Create New Group"));
        if (PromptHook::ExecDialog(dlg) != QDialog::Accepted)
            return;
        const QString name = dlg.e_GroupName->text();
        if (name.isEmpty()) {
            ShowError(QStringLiteral("Group name can not be empty"));
            continue;
        }
        if (ts_Groups()->IndexOfTab(name) >= 0) {
            ShowError(QStringLiteral("Group ") + name +
                      QStringLiteral(" already exists. Specify a different Group."));
            continue;
        }
        // AddNewGroup selects the new group, which is what CurrentGroup returns on the next line.
        AddNewGroup(name);
        CurrentGroup()->SetDescription(dlg.e_GroupDescription->text());
        // The box is there in the create dialog too, and ticking it means what it says.
        if (dlg.chb_DefaultGroup->isChecked())
            fCardFile->Groups->SetDefaultGroup(name);
        GoToTab(name);
        UpdateList();
        return;
    }
}

void Tf_Main::ac_Groups_RenameExecute()
{
    for (;;) {
        TMCTabSet *strip = fGroupTabs.Strip();
        const int pos = strip->TabIndex();
        // Special tabs have no group behind them, so they cannot be renamed.
        if (!fGroupTabs.IsGroupTab(pos))
            return;
        tCardGroup *group = strip->TabObject<tCardGroup>(pos);
        const QString oldName = group->Title();
        tCardGroups &groups = *fCardFile->Groups;
        Tdlg_Group_Properties dlg(this);
        dlg.setWindowTitle(QStringLiteral("Group ") + oldName + QStringLiteral(" Properties"));
        dlg.SetGroupName(oldName);
        dlg.e_GroupDescription->setText(group->Description());
        dlg.chb_DefaultGroup->setChecked(groups.DefaultGroup() == oldName);
        if (PromptHook::ExecDialog(dlg) != QDialog::Accepted)
            return;
        const QString name = dlg.e_GroupName->text();
        if (name.isEmpty()) {
            ShowError(QStringLiteral("Group name can not be empty"));
            continue;
        }
        // Every tab but the group's own counts, special ones too, without regard to letter case:
        // with a tab "Work" elsewhere, "work" is refused, while changing only the case of the
        // group's own name is allowed.
        bool taken = false;
        for (int i = 0; i < strip->TabCount() && !taken; ++i)
            taken = i != pos && strip->Tab(i).compare(name, Qt::CaseInsensitive) == 0;
        if (taken) {
            ShowError(QStringLiteral("Group ") + name +
                      QStringLiteral(" already exists. Specify a different Group."));
            continue;
        }
        // Strip caption and group title are set together; the menus are found by oldName, passed
        // explicitly because the title has already changed.
        strip->SetTab(pos, name);
        group->SetTitle(name);
        group->SetDescription(dlg.e_GroupDescription->text());
        // Unticking clears the default only when this group held it; another group's default
        // stays.
        if (dlg.chb_DefaultGroup->isChecked())
            groups.SetDefaultGroup(name);
        else if (groups.DefaultGroup() == oldName)
            groups.SetDefaultGroup(QString());
        fGroupTabs.RenameGroupInMenus(oldName, name);
        // Refreshes the selected title, the header, the assign menu and the actions for the new
        // name.
        SyncSelectedTab();
        SetModified(true);
        return;
    }
}

void Tf_Main::ac_Groups_DeleteExecute()
{
    TMCTabSet *strip = fGroupTabs.Strip();
    const int pos = strip->TabIndex();
    if (!fGroupTabs.IsGroupTab(pos))
        return;
    tCardGroup *group = strip->TabObject<tCardGroup>(pos);
    // The window stops referring to the group before its menus, tab and the group itself are
    // removed.
    SetSelectedTab(tGroupTabPart::TabAll(), nullptr);
    fGroupTabs.RemoveGroupFromMenus(group->Title());
    {
        // Quiet for the deletion only, so removing the tab does not run the strip's change
        // handling; GoToAllGroups then rebuilds the list once.
        const tGroupTabPart::tQuiet quiet(fGroupTabs);
        strip->DeleteTab(pos);
    }
    fCardFile->Groups->DeleteGroup(group);
    GoToAllGroups();
    SetModified(true);
}

void Tf_Main::ac_Card_RemoveFromGroupExecute()
{
    // Only a shown group has cards to remove; on "all" and the special tabs the command does
    // nothing.
    if (!CurrentGroup())
        return;
    for (const TCard *card : GroupCommandCards())
        CurrentGroup()->RemoveCard(card);
    SetModified(true);
    UpdateList();
    // When no list item is current after the removal, e.g. the shown group emptied, the last card
    // is made current.
    if (ItemIndex() < 0)
        ac_Navigation_LastExecute();
}
