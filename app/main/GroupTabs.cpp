#include "app/controls/mcTabs.h"
#include "app/main/CardListModel.h"
#include "app/main/CardListView.h"
#include "app/main/Tf_Main.h"
#include "app/oOptions.h"
#include "app/oOptionsFont.h"
#include "model/oCrd.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QScopeGuard>

// The group tab strip: which tab is which, selecting tabs, adding and removing them, what may move where,
// and the settings of the groups panel. A tab with a group attached is a group tab; "all", "ungrouped" and
// "new..." carry nothing.

namespace {

const QString kTabAll = QStringLiteral("all");
const QString kTabNew = QStringLiteral("new...");
const QString kTabUngrouped = QStringLiteral("ungrouped");

constexpr int kGroupsPanelWidth = 18;
constexpr int kGroupsPanelScrollWidth = 27;

} // namespace

bool Tf_Main::IsSpecialTab(const QString &caption)
{
    return caption == kTabAll || caption == kTabNew || caption == kTabUngrouped;
}

bool Tf_Main::IsGroupTab(int index) const
{
    return index >= 0 && index < fts_Groups->TabCount() &&
           fts_Groups->TabObject<tCardGroup>(index) != nullptr;
}

// The position of a special tab; a group that happens to carry the same title is not it.
int Tf_Main::SpecialTabIndex(const QString &caption) const
{
    for (int i = 0; i < fts_Groups->TabCount(); ++i) {
        if (!IsGroupTab(i) && fts_Groups->Tab(i) == caption)
            return i;
    }
    return -1;
}

QString Tf_Main::GetCurrentTab() const
{
    return fts_Groups->Tab(fts_Groups->TabIndex());
}

bool Tf_Main::IsGroupSelected() const
{
    return IsGroupTab(fts_Groups->TabIndex());
}

tCardGroup *Tf_Main::GetCurrentCardGroup() const
{
    return IsGroupSelected() ? fts_Groups->TabObject<tCardGroup>(fts_Groups->TabIndex()) : nullptr;
}

tCardGroup *Tf_Main::GetCardGroupFromTabName(const QString &sTab) const
{
    const int i = fts_Groups->IndexOfTab(sTab);
    return IsGroupTab(i) ? fts_Groups->TabObject<tCardGroup>(i) : nullptr;
}

QString Tf_Main::TabByXY(int X, int Y) const
{
    const int i = fts_Groups->ItemAtPos(QPoint(X, Y));
    return i >= 0 ? fts_Groups->Tab(i) : QString();
}

tCardGroup *Tf_Main::GroupByXY(int X, int Y) const
{
    const int i = fts_Groups->ItemAtPos(QPoint(X, Y));
    return IsGroupTab(i) ? fts_Groups->TabObject<tCardGroup>(i) : nullptr;
}

void Tf_Main::GoToTab(const QString &TabName)
{
    const int i = fts_Groups->IndexOfTab(TabName);
    if (i >= 0)
        fts_Groups->SetTabIndex(i);
}

void Tf_Main::GoToAllGroups()
{
    {
        // Selecting the tab is enough here; the list is rebuilt once below.
        fQuietTabs = true;
        const auto loud = qScopeGuard([this] { fQuietTabs = false; });
        fts_Groups->SetTabIndex(qMax(0, SpecialTabIndex(kTabAll)));
    }
    SetSelectedTab(kTabAll, nullptr);
    UpdateGroupHeader();
    UpdateList();
    UpdateAssignToGroupMenu();
    UpdateGroupActions();
}

// Ctrl+Tab and Ctrl+Shift+Tab walk the tabs round; "new..." is passed over, since choosing it opens the
// New Group dialog instead of showing cards.
void Tf_Main::GoToNextTab()
{
    const int count = fts_Groups->TabCount();
    int i = fts_Groups->TabIndex();
    for (int step = 0; step < count; ++step) {
        i = (i + 1) % count;
        if (IsGroupTab(i) || fts_Groups->Tab(i) != kTabNew)
            break;
    }
    fts_Groups->SetTabIndex(i);
}

void Tf_Main::GoToPreviousTab()
{
    const int count = fts_Groups->TabCount();
    int i = fts_Groups->TabIndex();
    for (int step = 0; step < count; ++step) {
        i = (i - 1 + count) % count;
        if (IsGroupTab(i) || fts_Groups->Tab(i) != kTabNew)
            break;
    }
    fts_Groups->SetTabIndex(i);
}

void Tf_Main::AddGroupTab(tCardGroup *aGroup)
{
    const QVariant value = QVariant::fromValue(aGroup);
    const int newTab = SpecialTabIndex(kTabNew);
    if (newTab >= 0)
        fts_Groups->InsertTab(newTab, aGroup->Title(), value);
    else
        fts_Groups->AddTab(aGroup->Title(), value);
}

tCardGroup *Tf_Main::CreateNewGroup(const QString &aTitle)
{
    tCardGroup *group = fCardFile->Groups->AddNewGroup(aTitle);
    AddGroupTab(group);
    AddGroupToMenu(aTitle);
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
    for (int i = 0; i < groups.Count(); ++i) {
        tCardGroup *group = groups.GetGroup(i);
        // Titles differing only in letter case cannot be told apart by the tab lookups: the first one wins.
        if (fts_Groups->IndexOfTab(group->Title()) >= 0)
            continue;
        AddGroupTab(group);
        AddGroupToMenu(group->Title());
    }
    fts_Groups->update();
    pn_GroupsResize();
}

// Before the content of the card file is replaced. The groups themselves go with the load, so a load that
// fails keeps them and shows them again.
void Tf_Main::DeleteGroupsTabs()
{
    fQuietTabs = true;
    const auto loud = qScopeGuard([this] { fQuietTabs = false; });
    SetSelectedTab(kTabAll, nullptr);
    for (int i = fts_Groups->TabCount() - 1; i >= 0; --i) {
        if (!IsGroupTab(i))
            continue;
        DeleteGroupFromMenu(fts_Groups->TabObject<tCardGroup>(i)->Title());
        fts_Groups->DeleteTab(i);
    }
    fts_Groups->SetTabIndex(qMax(0, SpecialTabIndex(kTabAll)));
    SyncSelectedTab();
}

// After a load: the tab of the file's default group, else "all"; the caller rebuilds the list.
void Tf_Main::SelectDefaultGroupTab()
{
    {
        fQuietTabs = true;
        const auto loud = qScopeGuard([this] { fQuietTabs = false; });
        const QString defaultGroup = fCardFile->Groups->DefaultGroup();
        if (!defaultGroup.isEmpty() && GetCardGroupFromTabName(defaultGroup))
            GoToTab(defaultGroup);
        else
            fts_Groups->SetTabIndex(qMax(0, SpecialTabIndex(kTabAll)));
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
    if (!IsGroupTab(NewTab) && fts_Groups->Tab(NewTab) == kTabNew) {
        AllowChange = false;
        // In read-only mode the tab is as inert as the New Group command.
        if (QAction *newGroup = Action(QStringLiteral("ac_Groups_New")); newGroup->isEnabled())
            ac_Groups_NewExecute();
    }
}

void Tf_Main::ts_GroupsClick()
{
    if (fQuietTabs) {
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

// Special tabs stay where they are ("all" and "ungrouped" first, "new..." last) and are neither dragged nor
// renamed in place; group tabs move among themselves.
bool Tf_Main::ts_GroupsCanMove(int From, int To) const
{
    // The tabs' order is the groups' order in the file, which read-only mode keeps.
    if (!IsGroupTab(From) || IsReadOnly())
        return false;
    if (From == To)
        return true;
    int leading = 0;
    while (leading < fts_Groups->TabCount() && !IsGroupTab(leading) && fts_Groups->Tab(leading) != kTabNew)
        ++leading;
    const int trailing = SpecialTabIndex(kTabNew) >= 0 ? 1 : 0;
    return To >= leading && To <= fts_Groups->TabCount() - 1 - trailing;
}

void Tf_Main::ts_GroupsDragDrop(QObject *Source, const QMimeData *Data, const QPoint &Pos)
{
    if (IsReadOnly())
        return;
    if (Source == fts_Groups) {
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
    const TTabPosition position = fts_Groups->TabPosition();
    if (position != tpLeft && position != tpRight)
        return;
    const int visible = fts_Groups->VisibleTabs();
    if (visible < 1)
        return;
    fpn_Groups->setFixedWidth(visible < fts_Groups->TabCount() ? kGroupsPanelScrollWidth : kGroupsPanelWidth);
}

void Tf_Main::ShowSpecialTab(const QString &caption, bool shown)
{
    const int i = SpecialTabIndex(caption);
    if (shown && i < 0) {
        if (caption == kTabNew)
            fts_Groups->AddTab(caption);
        else
            fts_Groups->InsertTab(qMin(1, fts_Groups->TabCount()), caption);
    } else if (!shown && i >= 0) {
        const bool selected = fts_Groups->TabIndex() == i;
        fts_Groups->DeleteTab(i);
        if (selected)
            GoToAllGroups();
    }
    pn_GroupsResize();
}

void Tf_Main::ac_Groups_ShowNewTabExecute()
{
    ShowSpecialTab(kTabNew, Action(QStringLiteral("ac_Groups_ShowNewTab"))->isChecked());
}

void Tf_Main::ac_Groups_ShowUngroupedTabExecute()
{
    ShowSpecialTab(kTabUngrouped, Action(QStringLiteral("ac_Groups_ShowUngroupedTab"))->isChecked());
}

void Tf_Main::ApplyGroupSettings(bool DlgOnly)
{
    const tOptions &o = Options();
    static const TTabPosition kPositions[] = {tpLeft, tpTop, tpBottom, tpRight};
    const int p = o.d_cb_Groups_Position__ItemIndex;
    const TTabPosition position = p >= 0 && p < 4 ? kPositions[p] : tpLeft;
    fts_Groups->SetTabPosition(position);
    auto *layout = static_cast<QBoxLayout *>(fpn_Groups->parentWidget()->layout());
    switch (position) {
    case tpLeft:
        layout->setDirection(QBoxLayout::LeftToRight);
        break;
    case tpRight:
        layout->setDirection(QBoxLayout::RightToLeft);
        break;
    case tpTop:
        layout->setDirection(QBoxLayout::TopToBottom);
        break;
    case tpBottom:
        layout->setDirection(QBoxLayout::BottomToTop);
        break;
    }
    if (position == tpLeft || position == tpRight) {
        fpn_Groups->setMinimumHeight(0);
        fpn_Groups->setMaximumHeight(QWIDGETSIZE_MAX);
        fpn_Groups->setFixedWidth(kGroupsPanelWidth);
    } else {
        fpn_Groups->setMinimumWidth(0);
        fpn_Groups->setMaximumWidth(QWIDGETSIZE_MAX);
        fpn_Groups->setFixedHeight(fts_Groups->sizeHint().height());
    }
    fts_Groups->setFont(ToQFont(o.ts_Groups__Font));
    fpn_Groups->setVisible(o.pn_Groups__Visible);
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
    o.pn_Groups__Visible = !fpn_Groups->isHidden();
    o.ac_Groups_ShowNewTab__checked = Action(QStringLiteral("ac_Groups_ShowNewTab"))->isChecked();
    o.ac_Groups_ShowUngroupedTab__checked = Action(QStringLiteral("ac_Groups_ShowUngroupedTab"))->isChecked();
    o.LastUsedGroup = GetCurrentTab();
    static const TTabPosition kPositions[] = {tpLeft, tpTop, tpBottom, tpRight};
    for (int i = 0; i < 4; ++i) {
        if (fts_Groups->TabPosition() == kPositions[i])
            o.d_cb_Groups_Position__ItemIndex = i;
    }
    o.ts_Groups__Font = FromQFont(fts_Groups->font(), o.ts_Groups__Font);
}
