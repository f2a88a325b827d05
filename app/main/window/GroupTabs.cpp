#include "app/controls/mcTabs.h"
#include "app/main/list/CardListModel.h"
#include "app/main/list/CardListView.h"
#include "app/main/window/Tf_Main.h"
#include "app/oOptions.h"
#include "model/FoldedTitleSet.h"
#include "model/oCrd.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMimeData>
#include <QScopeGuard>
#include <QSet>

#include <vector>

// The window's side of the group tabs (GroupTabPart.h holds the strip): selecting tabs and what the list
// shows then, adding and removing group tabs with the card file's groups, and the strip's events.

bool Tf_Main::IsSpecialTab(const QString &caption)
{
    return tGroupTabPart::IsSpecialTab(caption);
}

TMCTabSet *Tf_Main::ts_Groups() const
{
    return fGroupTabs.Strip();
}

QWidget *Tf_Main::pn_Groups() const
{
    return fGroupTabs.Panel();
}

QLabel *Tf_Main::lbl_GroupHeader() const
{
    return fGroupTabs.Header();
}

QString Tf_Main::GetCurrentTab() const
{
    return fGroupTabs.CurrentTab();
}

bool Tf_Main::IsGroupSelected() const
{
    return fGroupTabs.IsGroupSelected();
}

tCardGroup *Tf_Main::GetCurrentCardGroup() const
{
    return fGroupTabs.CurrentTabGroup();
}

tCardGroup *Tf_Main::GetCardGroupFromTabName(const QString &sTab) const
{
    return fGroupTabs.GroupOfTab(sTab);
}

QString Tf_Main::TabByXY(int X, int Y) const
{
    return fGroupTabs.TabAt(QPoint(X, Y));
}

tCardGroup *Tf_Main::GroupByXY(int X, int Y) const
{
    return fGroupTabs.GroupAt(QPoint(X, Y));
}

void Tf_Main::GoToTab(const QString &TabName)
{
    fGroupTabs.SelectTab(TabName);
}

void Tf_Main::GoToAllGroups()
{
    {
        // Selecting the tab is enough here; the list is rebuilt once below.
        const tGroupTabPart::tQuiet quiet(fGroupTabs);
        fGroupTabs.SelectAllTab();
    }
    SetSelectedTab(tGroupTabPart::TabAll(), nullptr);
    UpdateGroupHeader();
    UpdateList();
    UpdateAssignToGroupMenu();
    UpdateGroupActions();
}

void Tf_Main::GoToNextTab()
{
    fGroupTabs.Strip()->SetTabIndex(fGroupTabs.NextTabIndex(true));
}

void Tf_Main::GoToPreviousTab()
{
    fGroupTabs.Strip()->SetTabIndex(fGroupTabs.NextTabIndex(false));
}

// The group's tab and its entries in the two group menus.
void Tf_Main::AddGroupTab(tCardGroup *aGroup)
{
    const auto actions = fGroupTabs.AddGroup(aGroup);
    // Named copies: the lambdas below capture them, which clang before 16 refuses for structured bindings.
    QAction *const assign = actions.first;
    QAction *const goTo = actions.second;
    // A group beyond the first many has no menu entries.
    if (!assign || !goTo)
        return;
    connect(assign, &QAction::triggered, this,
            [this, assign] { MoveCardsToGroup(GetCardGroupFromTabName(assign->data().toString())); });
    connect(goTo, &QAction::triggered, this, [this, goTo] { GoToTab(goTo->data().toString()); });
}

tCardGroup *Tf_Main::CreateNewGroup(const QString &aTitle)
{
    tCardGroup *group = fCardFile->Groups->AddNewGroup(aTitle);
    AddGroupTab(group);
    pn_GroupsResize();
    return group;
}

void Tf_Main::AddNewGroup(const QString &aTitle)
{
    SetSelectedTab(aTitle, CreateNewGroup(aTitle));
    SetModified(true);
}

void Tf_Main::AddGroupsFromCardfile()
{
    const tCardGroups &groups = *fCardFile->Groups;
    // Titles differing only in letter case cannot be told apart by the tab lookups: the first one wins. The
    // captions are held folded, as looking each title up among the tabs took time growing with the square
    // of the groups; the set views the captions and titles, which stay while it lives.
    const TMCTabSet *strip = fGroupTabs.Strip();
    tFoldedTitleSet taken;
    taken.Reserve(std::size_t(strip->TabCount()) + std::size_t(groups.Count()));
    for (int i = 0; i < strip->TabCount(); ++i)
        taken.Insert(strip->TabCaption(i));
    std::vector<tCardGroup *> fresh;
    for (int i = 0; i < groups.Count(); ++i) {
        tCardGroup *group = groups.GetGroup(i);
        if (taken.Insert(group->Title()))
            fresh.push_back(group);
    }
    // The strip grows once for all of them instead of a score of times for a million.
    fGroupTabs.ReserveTabs(fresh.size());
    for (tCardGroup *group : fresh)
        AddGroupTab(group);
    fGroupTabs.Strip()->update();
    pn_GroupsResize();
}

// Before the content of the card file is replaced. The groups themselves go with the load, so a load that
// fails keeps them and shows them again.
void Tf_Main::DeleteGroupsTabs()
{
    const tGroupTabPart::tQuiet quiet(fGroupTabs);
    SetSelectedTab(tGroupTabPart::TabAll(), nullptr);
    TMCTabSet *strip = fGroupTabs.Strip();
    // Only the first groups have menu entries; the menus are searched for those alone.
    QSet<QString> listed;
    for (const QAction *action : fGroupTabs.AssignMenu()->actions())
        listed.insert(action->data().toString());
    for (const QAction *action : fGroupTabs.GoToMenu()->actions())
        listed.insert(action->data().toString());
    for (int i = strip->TabCount() - 1; i >= 0; --i) {
        if (!fGroupTabs.IsGroupTab(i))
            continue;
        const QString &title = strip->TabObject<tCardGroup>(i)->Title();
        if (listed.contains(title))
            fGroupTabs.RemoveGroupFromMenus(title);
        strip->DeleteTab(i);
    }
    fGroupTabs.SelectAllTab();
    SyncSelectedTab();
}

// After a load: the tab of the file's default group, else "all"; the caller rebuilds the list.
void Tf_Main::SelectDefaultGroupTab()
{
    {
        const tGroupTabPart::tQuiet quiet(fGroupTabs);
        const QString defaultGroup = fCardFile->Groups->DefaultGroup();
        if (!defaultGroup.isEmpty() && GetCardGroupFromTabName(defaultGroup))
            GoToTab(defaultGroup);
        else
            fGroupTabs.SelectAllTab();
    }
    SyncSelectedTab();
}

void Tf_Main::SyncSelectedTab()
{
    tCardGroup *group = GetCurrentCardGroup();
    SetSelectedTab(group ? group->Title() : GetCurrentTab(), group);
    UpdateGroupHeader();
    UpdateAssignToGroupMenu();
    UpdateGroupActions();
}

void Tf_Main::ts_GroupsChange(int NewTab, bool &AllowChange)
{
    // A title being edited in place in the list belongs to the list as it is.
    const QWidget *focus = QApplication::focusWidget();
    if (focus && focus != LV() && LV()->isAncestorOf(focus)) {
        AllowChange = false;
        return;
    }
    if (!fGroupTabs.IsGroupTab(NewTab) && fGroupTabs.Strip()->Tab(NewTab) == tGroupTabPart::TabNew()) {
        AllowChange = false;
        // In read-only mode the tab is as inert as the New Group command.
        if (QAction *newGroup = Action(QStringLiteral("ac_Groups_New")); newGroup->isEnabled())
            ac_Groups_NewExecute();
    }
}

void Tf_Main::ts_GroupsClick()
{
    if (fGroupTabs.Quiet()) {
        SyncSelectedTab();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    SyncSelectedTab();
    UpdateList();
    UpdateAssignToGroupMenu();
    GoToFirstCard();
}

bool Tf_Main::ts_GroupsCanMove(int From, int To) const
{
    // The tabs' order is the groups' order in the file, which read-only mode keeps.
    return fGroupTabs.IsGroupTab(From) && !IsReadOnly() && fGroupTabs.CanMove(From, To);
}

void Tf_Main::ts_GroupsDragDrop(QObject *Source, const QMimeData *Data, const QPoint &Pos)
{
    if (IsReadOnly())
        return;
    if (Source == fGroupTabs.Strip()) {
        SetModified(true);
        return;
    }
    if (Source != LV() || !Data || !Data->hasFormat(tCardListModel::CardsMimeType))
        return;
    tCardGroup *group = GroupByXY(Pos.x(), Pos.y());
    if (!group)
        return;
    // The dragged cards are the ones named in the drag, whatever the selection has become since.
    const QStringList uids = QString::fromUtf8(Data->data(tCardListModel::CardsMimeType))
                                 .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &uid : uids) {
        if (const TCard *card = fCardFile->Cards->GetCardbyUID(uid.trimmed()))
            group->AddCard(card);
    }
    SetModified(true);
    UpdateList();
}

void Tf_Main::pn_GroupsResize()
{
    fGroupTabs.FitPanel();
}

void Tf_Main::ShowSpecialTab(const QString &caption, bool shown)
{
    if (fGroupTabs.ShowSpecialTab(caption, shown))
        GoToAllGroups();
    pn_GroupsResize();
}

void Tf_Main::ac_Groups_ShowNewTabExecute()
{
    ShowSpecialTab(tGroupTabPart::TabNew(), Action(QStringLiteral("ac_Groups_ShowNewTab"))->isChecked());
}

void Tf_Main::ac_Groups_ShowUngroupedTabExecute()
{
    ShowSpecialTab(tGroupTabPart::TabUngrouped(),
                   Action(QStringLiteral("ac_Groups_ShowUngroupedTab"))->isChecked());
}

void Tf_Main::ApplyGroupSettings(bool DlgOnly)
{
    const tOptions &o = Options();
    fGroupTabs.ApplySettings(o);
    // Set the checks without triggering (that would toggle them), then run the commands.
    Action(QStringLiteral("ac_Groups_ShowNewTab"))->setChecked(o.ac_Groups_ShowNewTab__checked);
    Action(QStringLiteral("ac_Groups_ShowUngroupedTab"))->setChecked(o.ac_Groups_ShowUngroupedTab__checked);
    ac_Groups_ShowUngroupedTabExecute();
    ac_Groups_ShowNewTabExecute();
    pn_GroupsResize();
    if (!o.pn_Groups__Visible && !DlgOnly)
        GoToAllGroups();
}

void Tf_Main::TakeGroupSettings()
{
    tOptions &o = Options();
    fGroupTabs.TakeSettings(o);
    o.ac_Groups_ShowNewTab__checked = Action(QStringLiteral("ac_Groups_ShowNewTab"))->isChecked();
    o.ac_Groups_ShowUngroupedTab__checked = Action(QStringLiteral("ac_Groups_ShowUngroupedTab"))->isChecked();
}
