// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main/list/GroupTabPart.h"

#include "app/controls/mcTabs.h"
#include "app/main/base/ActionTable.h"
#include "app/oOptions.h"
#include "app/oOptionsFont.h"
#include "model/oCrd.h"

#include <QAction>
#include <QBoxLayout>
#include <QDockWidget>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>

#include <climits>
#include <functional>

namespace {

// The panel's width when the strip stands beside the list and all its tabs fit; FitPanel widens it
// to kGroupsPanelScrollWidth when they do not.
constexpr int kGroupsPanelWidth = 18;
constexpr int kGroupsPanelScrollWidth = 27;
// Each group menu lists the first groups only: Qt takes longer for a menu entry the more entries the menu
// has, and nobody picks from a menu many screens tall.
constexpr qsizetype kMenuGroups = 1000;

// Maps the option's item index 0 to 3 onto a side; ApplySettings reads it forwards and
// TakeSettings searches it backwards, so the two directions stay in step.
const TTabPosition kPositions[] = {tpLeft, tpTop, tpBottom, tpRight}; // by the option's item index

// Runs a function whenever the watched widget is resized.
class tResizeWatcher : public QObject
{
public:
    // Owned by its parent, so it is destroyed with the widget it watches.
    tResizeWatcher(QObject *parent, std::function<void()> onResize)
        : QObject(parent)
        , fOnResize(std::move(onResize))
    {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            fOnResize();
        // Only observes: passing the event on lets the widget still get its resize.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> fOnResize;
};

} // namespace

// Compares the caption alone and case-sensitively, so a group titled "all" also counts as special
// here; SpecialTabIndex instead skips group tabs.
bool tGroupTabPart::IsSpecialTab(const QString &caption)
{
    return caption == TabAll() || caption == TabNew() || caption == TabUngrouped();
}

// Wraps the dock's existing widget in a new body whose box layout holds the strip panel first and
// the list with stretch 1. The list body must be taken before setWidget replaces it. ApplySettings
// later turns this layout's direction to move the strip to another side.
void tGroupTabPart::Create(QMainWindow *window, QDockWidget *listPanel)
{
    // The strip sits beside the list inside the list panel; its side follows the tab position setting.
    QWidget *listBody = listPanel->widget();
    auto *body = new QWidget(listPanel);
    auto *layout = new QBoxLayout(QBoxLayout::LeftToRight, body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    fPanel = new QWidget(body);
    fPanel->setObjectName(QStringLiteral("pn_Groups"));
    fPanel->setFixedWidth(kGroupsPanelWidth);
    auto *panelLayout = new QVBoxLayout(fPanel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    fStrip = new TMCTabSet(fPanel);
    fStrip->setObjectName(QStringLiteral("ts_Groups"));
    fStrip->SetTabPosition(tpLeft);
    fStrip->SetSoftTop(true);
    fStrip->SetSelectedColor(clInfoBk);
    fStrip->SetUnselectedColor(cl3DLight);
    fStrip->SetRenameTimeout(999999999);
    // The strip starts with "all" alone and selected, so index 0 is the "all" tab until special or
    // group tabs are added.
    fStrip->AddTab(TabAll());
    fStrip->SetTabIndex(0);
    panelLayout->addWidget(fStrip);
    layout->addWidget(fPanel);
    layout->addWidget(listBody, 1);
    listPanel->setWidget(body);
    // The number of tabs the strip can show depends on the panel's size, so the width is refitted
    // on every resize.
    fPanel->installEventFilter(new tResizeWatcher(fPanel, [this] { FitPanel(); }));

    // Parented to the window for now; UpdateHeader moves it into the layout of the widget it is to
    // head.
    fHeader = new QLabel(window);
    fHeader->setObjectName(QStringLiteral("lbl_GroupHeader"));
    fHeader->setTextFormat(Qt::PlainText);
    QFont bold = fHeader->font();
    bold.setBold(true);
    fHeader->setFont(bold);
    fHeader->setVisible(false);

    fPopupMenu = new QMenu(window);
    fPopupMenu->setObjectName(QStringLiteral("pm_Groups"));

    fAssignMenu = new QMenu(QStringLiteral("Assign to Group"), window);
    fAssignMenu->setObjectName(QStringLiteral("mi_Card_AssignToGroup"));
    fAssignMenu->menuAction()->setShortcut(QKeySequence(QStringLiteral("Ctrl+G")));
}

QMenu *tGroupTabPart::AddGoToMenu(QMenu *groupsMenu)
{
    fGoToMenu = groupsMenu->addMenu(QStringLiteral("Go to Group"));
    fGoToMenu->setObjectName(QStringLiteral("mi_GoToGroup"));
    return fGoToMenu;
}

void tGroupTabPart::SetSelectedTab(const QString &caption, tCardGroup *group)
{
    fSelectedTabCaption = caption;
    fCurrentGroup = group;
}

// Bounds are checked here so callers can pass the -1 that TabIndex, IndexOfTab or ItemAtPos give
// for no tab. A tab counts as a group tab only when its data holds a group.
bool tGroupTabPart::IsGroupTab(int index) const
{
    return index >= 0 && index < fStrip->TabCount() && fStrip->TabObject<tCardGroup>(index) != nullptr;
}

// A linear scan that skips group tabs, so a group whose title equals a special caption is never
// returned.
int tGroupTabPart::SpecialTabIndex(const QString &caption) const
{
    for (int i = 0; i < fStrip->TabCount(); ++i) {
        if (!IsGroupTab(i) && fStrip->Tab(i) == caption)
            return i;
    }
    return -1;
}

QString tGroupTabPart::CurrentTab() const
{
    return fStrip->Tab(fStrip->TabIndex());
}

bool tGroupTabPart::IsGroupSelected() const
{
    return IsGroupTab(fStrip->TabIndex());
}

tCardGroup *tGroupTabPart::CurrentTabGroup() const
{
    return IsGroupSelected() ? fStrip->TabObject<tCardGroup>(fStrip->TabIndex()) : nullptr;
}

tCardGroup *tGroupTabPart::GroupOfTab(const QString &caption) const
{
    const int i = fStrip->IndexOfTab(caption);
    return IsGroupTab(i) ? fStrip->TabObject<tCardGroup>(i) : nullptr;
}

QString tGroupTabPart::TabAt(const QPoint &pos) const
{
    const int i = fStrip->ItemAtPos(pos);
    return i >= 0 ? fStrip->Tab(i) : QString();
}

tCardGroup *tGroupTabPart::GroupAt(const QPoint &pos) const
{
    const int i = fStrip->ItemAtPos(pos);
    return IsGroupTab(i) ? fStrip->TabObject<tCardGroup>(i) : nullptr;
}

QStringList tGroupTabPart::GroupTitles() const
{
    QStringList titles;
    for (int i = 0; i < fStrip->TabCount(); ++i) {
        if (IsGroupTab(i))
            titles.append(fStrip->TabObject<tCardGroup>(i)->Title());
    }
    return titles;
}

void tGroupTabPart::SelectTab(const QString &caption)
{
    const int i = fStrip->IndexOfTab(caption);
    if (i >= 0)
        fStrip->SetTabIndex(i);
}

void tGroupTabPart::SelectAllTab()
{
    // qMax turns the -1 for a hidden "all" into index 0, the first tab.
    fStrip->SetTabIndex(qMax(0, SpecialTabIndex(TabAll())));
}

void tGroupTabPart::SelectGroupTab(const tCardGroup *group)
{
    // Does not stop at the first match, so if a group had more than one tab, the last of them ends
    // up selected.
    for (int i = 0; i < fStrip->TabCount(); ++i) {
        if (IsGroupTab(i) && fStrip->TabObject<tCardGroup>(i) == group)
            fStrip->SetTabIndex(i);
    }
}

// Ctrl+Tab and Ctrl+Shift+Tab walk the tabs round; "new..." is passed over, since choosing it opens the
// New Group dialog instead of showing cards.
int tGroupTabPart::NextTabIndex(bool forward) const
{
    // Example: tabs all, g1, g2, new... with g2 selected; forward gives 3, which is "new...", so
    // the loop steps on to 0, "all". With no tabs the loop never runs and the current index is
    // returned.
    const int count = fStrip->TabCount();
    int i = fStrip->TabIndex();
    for (int step = 0; step < count; ++step) {
        i = forward ? (i + 1) % count : (i - 1 + count) % count;
        if (IsGroupTab(i) || fStrip->Tab(i) != TabNew())
            break;
    }
    return i;
}

// Special tabs stay where they are ("all" and "ungrouped" first, "new..." last) and are neither dragged nor
// renamed in place; group tabs move among themselves.
bool tGroupTabPart::CanMove(int from, int to) const
{
    // Example: tabs all, ungrouped, g1, g2, g3, new... give leading 2 and trailing 1, so a group
    // tab may go to any index from 2 to 4. The leading count stops at "new...", so with only all
    // and new... leading is 1.
    if (!IsGroupTab(from))
        return false;
    if (from == to)
        return true;
    int leading = 0;
    while (leading < fStrip->TabCount() && !IsGroupTab(leading) && fStrip->Tab(leading) != TabNew())
        ++leading;
    const int trailing = SpecialTabIndex(TabNew()) >= 0 ? 1 : 0;
    return to >= leading && to <= fStrip->TabCount() - 1 - trailing;
}

void tGroupTabPart::AddGroupTab(tCardGroup *group)
{
    // The tab's data holds the group pointer; IsGroupTab and TabObject read it back.
    const QVariant value = QVariant::fromValue(group);
    // "new..." is the last tab when it is shown: looking through all tabs for it made each of many groups
    // cost more than the one before.
    const int last = fStrip->TabCount() - 1;
    // Only the last tab is checked, which relies on ShowSpecialTab always appending "new..." at
    // the end. A group titled "new..." is not mistaken for it because group tabs are excluded.
    const int newTab = last >= 0 && !IsGroupTab(last) && fStrip->Tab(last) == TabNew() ? last : -1;
    if (newTab >= 0)
        fStrip->InsertTab(newTab, group->Title(), value);
    else
        fStrip->AddTab(group->Title(), value);
}

// The tab is always added. Menu entries are added only while the assign menu holds fewer than
// kMenuGroups entries; past that a pair of nullptr comes back, and the caller must not connect it.
// Both menus grow together, so one count caps both.
std::pair<QAction *, QAction *> tGroupTabPart::AddGroup(tCardGroup *group)
{
    AddGroupTab(group);
    // The assign menu holds the groups' entries alone.
    if (fAssignMenu->actions().size() >= kMenuGroups)
        return {nullptr, nullptr};
    const QString &title = group->Title();
    QAction *assign = fAssignMenu->addAction(EscapeMnemonic(title));
    assign->setData(title);
    QAction *goTo = fGoToMenu->addAction(EscapeMnemonic(title));
    goTo->setData(title);
    // Sets the new entry's enabled state as well, disabling it when the group is the one shown.
    UpdateAssignMenu();
    return {assign, goTo};
}

void tGroupTabPart::ReserveTabs(std::size_t more)
{
    // Adds in size_t and clamps to INT_MAX because the strip counts tabs in int.
    fStrip->ReserveTabs(int(qMin<std::size_t>(std::size_t(fStrip->TabCount()) + more, INT_MAX)));
}

void tGroupTabPart::RemoveGroupTab(const tCardGroup *group)
{
    // Walks backwards so deleting a tab does not shift the indexes still to be visited; every tab
    // of the group is removed.
    for (int i = fStrip->TabCount() - 1; i >= 0; --i) {
        if (IsGroupTab(i) && fStrip->TabObject<tCardGroup>(i) == group)
            fStrip->DeleteTab(i);
    }
}

void tGroupTabPart::RemoveGroupFromMenus(const QString &title)
{
    // Matches on the stored title rather than the shown text, which has "&" doubled, and removes
    // every matching entry in both menus. Each action is deleted only once control returns to the
    // event loop.
    for (QMenu *menu : {fAssignMenu, fGoToMenu}) {
        for (QAction *action : menu->actions()) {
            // The type check keeps entries without string data from matching, since an empty
            // QVariant would convert to an empty title.
            if (action->data().typeId() == QMetaType::QString && action->data().toString() == title) {
                menu->removeAction(action);
                action->deleteLater();
            }
        }
    }
}

void tGroupTabPart::RenameGroupInMenus(const QString &oldTitle, const QString &newTitle)
{
    for (QMenu *menu : {fAssignMenu, fGoToMenu}) {
        for (QAction *action : menu->actions()) {
            // Only the first entry with the old title is renamed in each menu.
            if (action->data().typeId() == QMetaType::QString && action->data().toString() == oldTitle) {
                action->setData(newTitle);
                action->setText(EscapeMnemonic(newTitle));
                break;
            }
        }
    }
}

void tGroupTabPart::UpdateAssignMenu()
{
    // With no current group every entry is enabled; otherwise only the entry whose stored title is
    // the shown group's is disabled.
    for (QAction *action : fAssignMenu->actions())
        action->setEnabled(!fCurrentGroup || action->data().toString() != fCurrentGroup->Title());
}

bool tGroupTabPart::ShowSpecialTab(const QString &caption, bool shown)
{
    const int i = SpecialTabIndex(caption);
    bool selectedGone = false;
    // "new..." is appended, which AddGroupTab relies on; the others go to index 1, right after
    // "all", or to 0 on an empty strip. Example: all, g1 with "ungrouped" shown becomes all,
    // ungrouped, g1.
    if (shown && i < 0) {
        if (caption == TabNew())
            fStrip->AddTab(caption);
        else
            fStrip->InsertTab(qMin(1, fStrip->TabCount()), caption);
    } else if (!shown && i >= 0) {
        // Read before the deletion so the caller learns it must select another tab.
        selectedGone = fStrip->TabIndex() == i;
        fStrip->DeleteTab(i);
    }
    return selectedGone;
}

void tGroupTabPart::UpdateHeader(QWidget *host)
{
    // The header joins the host's layout once, at the top. A host without a box layout leaves it
    // where it was, but its text is still updated.
    if (host && fHeader->parentWidget() != host) {
        if (auto *box = qobject_cast<QBoxLayout *>(host->layout())) {
            fHeader->setParent(host);
            box->insertWidget(0, fHeader);
        }
    }
    if (!fCurrentGroup) {
        fHeader->setVisible(false);
        return;
    }
    // Example: group "Work" with description "Notes" shows "   Group: Work   -   Notes"; with no
    // description, only "   Group: Work".
    QString text = QStringLiteral("   Group: ") + fCurrentGroup->Title();
    if (!fCurrentGroup->Description().isEmpty())
        text += QStringLiteral("   -   ") + fCurrentGroup->Description();
    fHeader->setText(text);
    fHeader->setVisible(true);
}

void tGroupTabPart::FitPanel()
{
    const TTabPosition position = fStrip->TabPosition();
    // Top and bottom strips get their height in ApplySettings, so only a strip beside the list is
    // fitted here.
    if (position != tpLeft && position != tpRight)
        return;
    const int visible = fStrip->VisibleTabs();
    // A count below 1 is skipped so the width is left as it is rather than chosen from no data.
    if (visible < 1)
        return;
    // Example: 10 tabs with 6 visible gives kGroupsPanelScrollWidth; with all 10 visible it gives
    // kGroupsPanelWidth.
    fPanel->setFixedWidth(visible < fStrip->TabCount() ? kGroupsPanelScrollWidth : kGroupsPanelWidth);
}

void tGroupTabPart::ApplySettings(const tOptions &o)
{
    const int p = o.d_cb_Groups_Position__ItemIndex;
    // An out-of-range item index falls back to the left side.
    const TTabPosition position = p >= 0 && p < 4 ? kPositions[p] : tpLeft;
    fStrip->SetTabPosition(position);
    // The panel's parent is the body made in Create, whose layout is a QBoxLayout; the static_cast
    // depends on that. Since the panel is the layout's first item, a reversed direction puts it at
    // the far side.
    auto *layout = static_cast<QBoxLayout *>(fPanel->parentWidget()->layout());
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
    // setFixedWidth and setFixedHeight each pin both minimum and maximum, so the other axis is
    // released first; otherwise a strip moved from the top to the side would keep its old fixed
    // height.
    if (position == tpLeft || position == tpRight) {
        fPanel->setMinimumHeight(0);
        fPanel->setMaximumHeight(QWIDGETSIZE_MAX);
        fPanel->setFixedWidth(kGroupsPanelWidth);
    } else {
        fPanel->setMinimumWidth(0);
        fPanel->setMaximumWidth(QWIDGETSIZE_MAX);
        fPanel->setFixedHeight(fStrip->sizeHint().height());
    }
    fStrip->setFont(ToQFont(o.ts_Groups__Font));
    fPanel->setVisible(o.pn_Groups__Visible);
}

void tGroupTabPart::TakeSettings(tOptions &o) const
{
    // isHidden reads the panel's own flag, so the setting is kept right even while the window
    // itself is hidden.
    o.pn_Groups__Visible = !fPanel->isHidden();
    o.LastUsedGroup = CurrentTab();
    // The reverse of the lookup in ApplySettings.
    for (int i = 0; i < 4; ++i) {
        if (fStrip->TabPosition() == kPositions[i])
            o.d_cb_Groups_Position__ItemIndex = i;
    }
    o.ts_Groups__Font = FromQFont(fStrip->font(), o.ts_Groups__Font);
}
