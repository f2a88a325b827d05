/*
 * Builds the group tab strip beside the card list and connects it, the card list's pop-up menu and
 * the Card > Groups menu to the group commands. Each tab holds its tCardGroup in its object slot,
 * while the two group menus hold group titles as action data. Because of that split, every tab
 * change must be paired with AddGroupToMenu, RenameGroupInMenu or DeleteGroupFromMenu to keep the
 * menus in step. Commands read the selected tab and fCurrentGroup, change the card file's groups,
 * then call SetModified and UpdateList. CreateGroupTabs must run first, since the other methods
 * here use the widgets and menus it creates.
 */
#include "app/controls/mcTabs.h"
#include "app/dialogs/Tdlg_Group_Properties.h"
#include "app/dialogs/Tf_Options.h"
#include "app/main/CardListModel.h"
#include "app/main/CardListView.h"
#include "app/main/Tf_Main.h"
#include "app/oOptions.h"
#include "app/oOptionsFont.h"
#include "model/oCrd.h"
#include "platform/system/PromptHook.h"
#include "platform/system/QORdialogs.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScopeGuard>

#include <functional>

// The group commands, the building of the tab strip, and the two group menus that mirror its tabs.
// A tab with a group attached is a group tab; "all", "ungrouped" and "new..." carry nothing. Menu entries
// keep the group's title in their data and show it with "&" doubled, so a title is shown as typed.

namespace {

// These are the captions of the tabs that carry no group; SpecialTabIndex looks for them only
// among group-less tabs, so a group with the same title is not taken for one.
const QString kTabAll = QStringLiteral("all");
const QString kTabNew = QStringLiteral("new...");
const QString kTabUngrouped = QStringLiteral("ungrouped");

// This is the strip's fixed width while its tabs stand at the left or right; pn_GroupsResize
// widens it when not every tab fits.
constexpr int kGroupsPanelWidth = 18;

// Each ampersand is doubled so Qt does not read it as a mnemonic marker: "R&D" becomes "R&&D" and
// is displayed as "R&D".
QString MenuCaption(const QString &title)
{
    return QString(title).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// Runs a function whenever the watched widget is resized.
class tResizeWatcher : public QObject
{
public:
    // CreateGroupTabs parents the watcher to the panel it watches, so the watcher is destroyed
    // together with that panel.
    tResizeWatcher(QObject *parent, std::function<void()> onResize)
        : QObject(parent)
        , fOnResize(std::move(onResize))
    {}

protected:
    // The function runs on every resize, and then the base filter returns false, so the event
    // still reaches the watched widget.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            fOnResize();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> fOnResize;
};

} // namespace

// Each entry gives the action's object name, its texts, its shortcut and the member it runs; the
// two Show entries are the toggles whose isChecked state ShowSpecialTab follows.
std::span<const tActionDef> Tf_Main::GroupActions()
{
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
    return actions;
}

void Tf_Main::CreateGroupTabs()
{
    // Rename, Delete and Remove from Group start disabled; UpdateGroupActions at the end sets them
    // from the real selection and lock state.
    Action(QStringLiteral("ac_Groups_Rename"))->setEnabled(false);
    Action(QStringLiteral("ac_Groups_Delete"))->setEnabled(false);
    Action(QStringLiteral("ac_Card_RemoveFromGroup"))->setEnabled(false);
    // Both special tabs start shown, matching the ShowSpecialTab calls at the end;
    // ApplyGroupSettings later applies the saved choice.
    Action(QStringLiteral("ac_Groups_ShowNewTab"))->setChecked(true);
    Action(QStringLiteral("ac_Groups_ShowUngroupedTab"))->setChecked(true);

    // The strip sits beside the list inside the list panel; its side follows the tab position setting.
    QWidget *listBody = ListPanel()->widget();
    // The list's own widget is lifted out and placed second in a box layout, after the strip.
    // PlaceGroupHeader finds it again as item 1, and ApplyGroupSettings changes this layout's
    // direction to move the strip to another side.
    auto *body = new QWidget(ListPanel());
    auto *layout = new QBoxLayout(QBoxLayout::LeftToRight, body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    fpn_Groups = new QWidget(body);
    fpn_Groups->setObjectName(QStringLiteral("pn_Groups"));
    fpn_Groups->setFixedWidth(kGroupsPanelWidth);
    auto *panelLayout = new QVBoxLayout(fpn_Groups);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    fts_Groups = new TMCTabSet(fpn_Groups);
    fts_Groups->setObjectName(QStringLiteral("ts_Groups"));
    fts_Groups->SetTabPosition(tpLeft);
    fts_Groups->SetSoftTop(true);
    fts_Groups->SetSelectedColor(clInfoBk);
    fts_Groups->SetUnselectedColor(cl3DLight);
    fts_Groups->SetRenameTimeout(999999999);
    // "all" is the only tab so far, so index 0 selects it.
    fts_Groups->AddTab(kTabAll);
    fts_Groups->SetTabIndex(0);
    panelLayout->addWidget(fts_Groups);
    layout->addWidget(fpn_Groups);
    layout->addWidget(listBody, 1);
    ListPanel()->setWidget(body);
    // Any resize of the panel reruns pn_GroupsResize, which chooses between the narrow width and
    // the wider scrolling width.
    fpn_Groups->installEventFilter(new tResizeWatcher(fpn_Groups, [this] { pn_GroupsResize(); }));

    // The header is created hidden and without a place in any layout; UpdateGroupHeader positions
    // it and shows it once a group is current.
    flbl_GroupHeader = new QLabel(this);
    flbl_GroupHeader->setObjectName(QStringLiteral("lbl_GroupHeader"));
    // Plain text format means a title or description containing markup is shown exactly as typed.
    flbl_GroupHeader->setTextFormat(Qt::PlainText);
    QFont bold = flbl_GroupHeader->font();
    bold.setBold(true);
    flbl_GroupHeader->setFont(bold);
    flbl_GroupHeader->setVisible(false);

    // The change handler can veto a switch, for example while a list title is being edited in
    // place, or when "new..." is chosen.
    fts_Groups->SetOnChange([this](int NewTab, bool &AllowChange) { ts_GroupsChange(NewTab, AllowChange); });
    fts_Groups->SetOnCanMove([this](int From, int To) { return ts_GroupsCanMove(From, To); });
    // Only drags that start in the card list and carry the cards format are accepted;
    // ts_GroupsDragDrop then adds the cards named in the drag to the group under the drop point.
    fts_Groups->SetOnDragOver([this](QObject *Source, const QMimeData *Data, const QPoint &, bool &Accept) {
        if (Source == LV() && Data && Data->hasFormat(tCardListModel::CardsMimeType))
            Accept = true;
    });
    connect(fts_Groups, &TMCTabSet::Click, this, &Tf_Main::ts_GroupsClick);
    connect(fts_Groups, &TMCTabSet::DragDrop, this, &Tf_Main::ts_GroupsDragDrop);

    fpm_Groups = new QMenu(this);
    fpm_Groups->setObjectName(QStringLiteral("pm_Groups"));
    fUnknownActionNames += fActions.AddTo(
        fpm_Groups, {"ac_Groups_New", "ac_Groups_Delete", "ac_Groups_Rename", kSeparator,
                     "ac_Groups_ShowNewTab", "ac_Groups_ShowUngroupedTab", kSeparator, "ac_CustomizeGroups"});
    // Right-clicking the strip pops up the group menu at the clicked point, converted to screen
    // coordinates.
    fts_Groups->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(fts_Groups, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { fpm_Groups->popup(fts_Groups->mapToGlobal(pos)); });

    // The card list's pop-up menu: assign to a group, remove from the group shown.
    fmi_Card_AssignToGroup = new QMenu(QStringLiteral("Assign to Group"), this);
    fmi_Card_AssignToGroup->setObjectName(QStringLiteral("mi_Card_AssignToGroup"));
    fmi_Card_AssignToGroup->menuAction()->setShortcut(QKeySequence(QStringLiteral("Ctrl+G")));
    // A submenu's item does nothing when triggered: its key opens the menu beside the list's current row.
    connect(fmi_Card_AssignToGroup->menuAction(), &QAction::triggered, this, [this] {
        // The shortcut is ignored while the submenu is disabled.
        if (!fmi_Card_AssignToGroup->isEnabled())
            return;
        // With no current row, visualRect is invalid and the menu opens at the viewport's top-left
        // corner instead of under the row.
        const QRect row = LV()->visualRect(LV()->currentIndex());
        fmi_Card_AssignToGroup->popup(
            LV()->viewport()->mapToGlobal(row.isValid() ? row.bottomLeft() : QPoint()));
    });
    pm_LV()->addSeparator();
    pm_LV()->addMenu(fmi_Card_AssignToGroup);
    fUnknownActionNames += fActions.AddTo(pm_LV(), {"ac_Card_RemoveFromGroup"});

    // Card > Groups.
    QMenu *cardMenu = menuBar()->findChild<QMenu *>(QStringLiteral("mi_Card"));
    QMenu *groupsMenu = new QMenu(QStringLiteral("&Groups"), this);
    groupsMenu->setObjectName(QStringLiteral("mi_Groups"));
    fUnknownActionNames += fActions.AddTo(
        groupsMenu, {"ac_Groups_New", "ac_Groups_Rename", "ac_Groups_Delete", kSeparator,
                     "ac_Groups_ShowNewTab", "ac_Groups_ShowUngroupedTab", kSeparator, "ac_Groups_GoToAll"});
    // The Go to Group list starts with an "All" entry that has no data, so the title-matching
    // loops in DeleteGroupFromMenu and RenameGroupInMenu skip it.
    fmi_GoToGroup = groupsMenu->addMenu(QStringLiteral("Go to Group"));
    fmi_GoToGroup->setObjectName(QStringLiteral("mi_GoToGroup"));
    QAction *goToAll = fmi_GoToGroup->addAction(QStringLiteral("&All"));
    goToAll->setObjectName(QStringLiteral("mi_GoToAllGroup"));
    connect(goToAll, &QAction::triggered, this, [this] { GoToAllGroups(); });
    // The Groups submenu is attached only when a Card menu named mi_Card exists.
    if (cardMenu) {
        cardMenu->addSeparator();
        cardMenu->addMenu(groupsMenu);
    }

    // Toggling the lock re-evaluates which group commands are allowed; if there is no lock action,
    // the file counts as unlocked.
    if (QAction *lock = Action(QStringLiteral("ac_File_Lock")))
        connect(lock, &QAction::toggled, this, [this] { UpdateGroupActions(); });
    // ShowSpecialTab inserts "ungrouped" at index 1, right after "all", and appends "new...",
    // which gives the order all, ungrouped, new....
    ShowSpecialTab(kTabUngrouped, true);
    ShowSpecialTab(kTabNew, true);
    UpdateGroupActions();
}

// Both entries keep the raw title as data, and the handlers look the group up by that title at
// click time. This means a renamed entry still finds its group. If no group tab has that title,
// MoveCardsToGroup receives null and does nothing.
void Tf_Main::AddGroupToMenu(const QString &aGroup)
{
    QAction *assign = fmi_Card_AssignToGroup->addAction(MenuCaption(aGroup));
    assign->setData(aGroup);
    connect(assign, &QAction::triggered, this,
            [this, assign] { MoveCardsToGroup(GetCardGroupFromTabName(assign->data().toString())); });
    QAction *goTo = fmi_GoToGroup->addAction(MenuCaption(aGroup));
    goTo->setData(aGroup);
    connect(goTo, &QAction::triggered, this, [this, goTo] { GoToTab(goTo->data().toString()); });
    // This reapplies the rule that the current group's own assign entry is disabled, now covering
    // the new entry too.
    UpdateAssignToGroupMenu();
}

void Tf_Main::DeleteGroupFromMenu(const QString &aGroup)
{
    for (QMenu *menu : {fmi_Card_AssignToGroup, fmi_GoToGroup}) {
        for (QAction *action : menu->actions()) {
            // Only entries with string data are candidates, which excludes the data-less "All"
            // entry; every matching entry is removed, not just the first.
            if (action->data().typeId() == QMetaType::QString && action->data().toString() == aGroup) {
                // actions() returns a copy of the list, so removing entries during the loop does
                // not disturb it; deleteLater postpones the delete until control returns to the
                // event loop.
                menu->removeAction(action);
                action->deleteLater();
            }
        }
    }
}

void Tf_Main::RenameGroupInMenu(const QString &OldName, const QString &NewName)
{
    for (QMenu *menu : {fmi_Card_AssignToGroup, fmi_GoToGroup}) {
        for (QAction *action : menu->actions()) {
            // In each menu only the first entry with the old title is renamed, and its caption is
            // rebuilt with ampersands doubled.
            if (action->data().typeId() == QMetaType::QString && action->data().toString() == OldName) {
                action->setData(NewName);
                action->setText(MenuCaption(NewName));
                break;
            }
        }
    }
}

void Tf_Main::UpdateAssignToGroupMenu()
{
    // Entries are compared by their data title. With current group "Work", the "Work" entry is
    // disabled and all others are enabled; with no current group, every entry is enabled.
    for (QAction *action : fmi_Card_AssignToGroup->actions())
        action->setEnabled(!fCurrentGroup || action->data().toString() != fCurrentGroup->Title());
}

void Tf_Main::UpdateGroupActions()
{
    const QAction *lockAction = Action(QStringLiteral("ac_File_Lock"));
    const bool locked = lockAction && lockAction->isChecked();
    const bool group = IsGroupSelected();
    Action(QStringLiteral("ac_Groups_Rename"))->setEnabled(group && !locked);
    Action(QStringLiteral("ac_Groups_Delete"))->setEnabled(group && !locked);
    Action(QStringLiteral("ac_Groups_New"))->setEnabled(!locked);
    // Without a current group there is nothing to remove from; otherwise UpdateCardActions decides
    // along with the other card commands.
    if (!fCurrentGroup)
        Action(QStringLiteral("ac_Card_RemoveFromGroup"))->setEnabled(false);
    else
        UpdateCardActions();
}

void Tf_Main::MoveCardsToGroup(tCardGroup *theGroup)
{
    // A null group changes nothing; this happens, for example, when an assign entry's title no
    // longer matches any group tab.
    if (!theGroup)
        return;
    const QList<int> rows = SelectedRows();
    // A single selected row uses fCurrentCard. Several rows are resolved from last to first,
    // skipping any that GetCardFromList cannot resolve. With no rows selected nothing is added,
    // but the file is still marked modified and the list rebuilt.
    if (rows.size() == 1) {
        if (fCurrentCard)
            theGroup->AddCard(fCurrentCard);
    } else {
        for (auto row = rows.crbegin(); row != rows.crend(); ++row) {
            if (const TCard *card = GetCardFromList(*row))
                theGroup->AddCard(card);
        }
    }
    SetModified(true);
    UpdateList();
}

void Tf_Main::PlaceGroupHeader()
{
    // The header stands at the top of the card panel; until there is one, above the card list.
    auto *cardPanel = findChild<QWidget *>(QStringLiteral("pn_Card"));
    // Without a pn_Card panel, the host is item 1 of the strip's box layout, which is the list
    // body placed there by CreateGroupTabs; item 0 is the strip.
    QWidget *host = cardPanel ? cardPanel : ListPanel()->widget()->layout()->itemAt(1)->widget();
    // If the label already sits in this host, nothing is done, so repeated calls from
    // UpdateGroupHeader never insert it twice.
    if (!host || flbl_GroupHeader->parentWidget() == host)
        return;
    // The label moves only into a host with a box layout, where it becomes the first item;
    // otherwise it stays where it was.
    if (auto *box = qobject_cast<QBoxLayout *>(host->layout())) {
        flbl_GroupHeader->setParent(host);
        box->insertWidget(0, flbl_GroupHeader);
    }
}

void Tf_Main::UpdateGroupHeader()
{
    PlaceGroupHeader();
    if (!fCurrentGroup) {
        flbl_GroupHeader->setVisible(false);
        return;
    }
    QString text = QStringLiteral("   Group: ") + fCurrentGroup->Title();
    if (!fCurrentGroup->Description().isEmpty())
        text += QStringLiteral("   -   ") + fCurrentGroup->Description();
    flbl_GroupHeader->setText(text);
    flbl_GroupHeader->setVisible(true);
}

void Tf_Main::RearrangeGroups()
{
    // The titles, not the captions: a caption edited in place does not rename its group.
    QStringList titles;
    // The tabs are walked in strip order, skipping special tabs, so the file's groups are
    // reordered to match the order of the tabs.
    for (int i = 0; i < fts_Groups->TabCount(); ++i) {
        if (IsGroupTab(i))
            titles.append(fts_Groups->TabObject<tCardGroup>(i)->Title());
    }
    fCardFile->Groups->ReaarangeXMLByStrings(titles);
}

void Tf_Main::ac_Groups_NewExecute()
{
    // Each pass builds a fresh dialog, so after an error the user starts over with an empty form;
    // cancelling on any pass ends the command.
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
        // A name that matches any present tab's caption is refused, and this includes special
        // captions such as "all".
        if (fts_Groups->IndexOfTab(name) >= 0) {
            ShowError(QStringLiteral("Group ") + name +
                      QStringLiteral(" already exists. Specify a different Group."));
            continue;
        }
        // AddNewGroup creates the group, its tab and its menu entries, then passes the group to
        // SetSelectedTab; the next line reads it back through fCurrentGroup.
        AddNewGroup(name);
        fCurrentGroup->SetDescription(dlg.e_GroupDescription->text());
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
        // The selected tab is re-read on every pass; if it is not a group tab, the command stops.
        const int pos = fts_Groups->TabIndex();
        if (!IsGroupTab(pos))
            return;
        tCardGroup *group = fts_Groups->TabObject<tCardGroup>(pos);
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
        bool taken = false;
        // The new name must differ, ignoring case, from every other tab's caption, special ones
        // included. The group's own tab is excluded, so "Work" may be renamed "work".
        for (int i = 0; i < fts_Groups->TabCount() && !taken; ++i)
            taken = i != pos && fts_Groups->Tab(i).compare(name, Qt::CaseInsensitive) == 0;
        if (taken) {
            ShowError(QStringLiteral("Group ") + name +
                      QStringLiteral(" already exists. Specify a different Group."));
            continue;
        }
        // Both the tab caption and the group title change, because tab lookups go by caption while
        // RearrangeGroups and the menus go by title.
        fts_Groups->SetTab(pos, name);
        group->SetTitle(name);
        group->SetDescription(dlg.e_GroupDescription->text());
        // Example: if "Work" is the default and is renamed "Home", a ticked box makes "Home" the
        // default and an unticked box clears it. An unticked box never touches another group's
        // default.
        if (dlg.chb_DefaultGroup->isChecked())
            groups.SetDefaultGroup(name);
        else if (groups.DefaultGroup() == oldName)
            groups.SetDefaultGroup(QString());
        // The menu entries still hold the old title as data, and that is how RenameGroupInMenu
        // finds them.
        RenameGroupInMenu(oldName, name);
        // This refreshes the selection, the header and the actions so they show the new title.
        SyncSelectedTab();
        SetModified(true);
        return;
    }
}

void Tf_Main::ac_Groups_DeleteExecute()
{
    const int pos = fts_Groups->TabIndex();
    if (!IsGroupTab(pos))
        return;
    tCardGroup *group = fts_Groups->TabObject<tCardGroup>(pos);
    // The selection moves to "all" before anything is removed, so nothing still points at the
    // group while its tab, its menu entries and the group itself are removed.
    SetSelectedTab(kTabAll, nullptr);
    DeleteGroupFromMenu(group->Title());
    {
        // While fQuietTabs is set, ts_GroupsClick only syncs the selection and does not rebuild
        // the list; the scope guard clears the flag when the block ends.
        fQuietTabs = true;
        const auto loud = qScopeGuard([this] { fQuietTabs = false; });
        fts_Groups->DeleteTab(pos);
    }
    // The group is deleted only after its tab, which holds a pointer to it, is gone.
    fCardFile->Groups->DeleteGroup(group);
    // GoToAllGroups selects "all" quietly, then rebuilds the list, the header and the actions
    // once.
    GoToAllGroups();
    SetModified(true);
}

void Tf_Main::ac_Card_RemoveFromGroupExecute()
{
    if (!fCurrentGroup)
        return;
    const QList<int> rows = SelectedRows();
    // The same selection rule as MoveCardsToGroup applies: one row uses fCurrentCard, and several
    // rows are walked from last to first.
    if (rows.size() == 1) {
        if (fCurrentCard)
            fCurrentGroup->RemoveCard(fCurrentCard);
    } else {
        for (auto row = rows.crbegin(); row != rows.crend(); ++row) {
            if (const TCard *card = GetCardFromList(*row))
                fCurrentGroup->RemoveCard(card);
        }
    }
    SetModified(true);
    UpdateList();
    // If the rebuilt list has no current item, for example because the shown card just left the
    // group, the last card is selected.
    if (ItemIndex() < 0)
        ac_Navigation_LastExecute();
}
