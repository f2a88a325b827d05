// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/dialogs/Tf_progress.h"
#include "app/main/areas/BookmarkCommands.h"
#include "app/main/areas/DialCommands.h"
#include "app/main/areas/oBookmark.h"
#include "app/main/base/MenuFill.h"
#include "app/main/list/CardListModel.h"
#include "app/main/list/CardListView.h"
#include "app/main/window/TaskPanel.h"
#include "app/main/window/Tf_Main.h"
#include "app/oOptions.h"
#include "app/oOptionsFont.h"
#include "model/QORstrng.h"
#include "model/oCrd.h"
#include "platform/richedit/TRichViewEdit.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDockWidget>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// The card actions enabled by the selection, in the order they are updated; captions for one and for
// several selected rows where they change, and whether read-only mode disables them.
struct tCardActionRule
{
    const char *Name;
    const char *Single;
    const char *Plural;
    bool Lock;
};

constexpr tCardActionRule kCardActionRules[] = {
    {"ac_Card_Copy", "Copy Card", "Copy Cards", false},
    {"ac_Card_Delete", "Delete Card", "Delete Cards", true},
    {"ac_Card_Rename", "Rename Card", "Rename Cards", true},
    {"ac_Card_Duplicate", "Duplicate Card", "Duplicate Cards", true},
    {"ac_Card_Cut", "Cut Card", "Cut Cards", true},
    {"ac_Card_Icon", "Set Card Icon", "Set Cards Icons", true},
    {"ac_Card_Properties", nullptr, nullptr, true},
    {"ac_Card_RemoveIcon", "Remove Icon", "Remove Icons", true},
    {"ac_CardIcons_Apply", nullptr, nullptr, true},
    {"ac_Card_SelectAll", nullptr, nullptr, false},
    {"ac_FormatBackground", nullptr, nullptr, true},
    {"rvActionFillColor", nullptr, nullptr, true},
    {"rvActionParaBorder", nullptr, nullptr, true},
    {"ac_Card_RemoveFromGroup", nullptr, nullptr, true},
};

const char *const kSortActions[] = {"ac_SortbyTitle", "ac_SortByCreated", "ac_SortByModified",
                                    "ac_SortByIcons"};

} // namespace

std::span<const tActionDef> Tf_Main::CardListActions()
{
    static const tActionDef actions[] = {
        {"ac_Navigation_First", "First", "", "Go to First Card", &Tf_Main::ac_Navigation_FirstExecute},
        {"ac_Navigation_Previous", "Previous", "", "Go to Previous Card",
         &Tf_Main::ac_Navigation_PreviousExecute},
        {"ac_Navigation_Next", "Next", "", "Go to Next Card", &Tf_Main::ac_Navigation_NextExecute},
        {"ac_Navigation_Last", "Last", "", "Go to Last Card", &Tf_Main::ac_Navigation_LastExecute},
        {"ac_SortbyTitle", "Title", "", "", &Tf_Main::ac_SortbyTitleExecute, true},
        {"ac_SortByCreated", "Created", "", "", &Tf_Main::ac_SortByCreatedExecute, true},
        {"ac_SortByModified", "Modified", "", "", &Tf_Main::ac_SortByModifiedExecute, true},
        {"ac_SortByIcons", "Icon", "", "", &Tf_Main::ac_SortByIconsExecute, true},
        {"ac_Card_SelectAll", "Select All", "Ctrl+A", "Select All", &Tf_Main::ac_Card_SelectAllExecute},
    };
    return actions;
}

void Tf_Main::CreateCardList()
{
    // The four sort commands are one radio group that checks itself when run.
    auto *sortGroup = new QActionGroup(this);
    sortGroup->setExclusive(true);
    for (const char *name : kSortActions)
        sortGroup->addAction(Action(QString::fromLatin1(name)));
    Action(QStringLiteral("ac_SortbyTitle"))->setChecked(true);

    fCardList.Create(this, fVisibleCards.get());
    tCardListView *view = fCardList.View();
    fCardList.Model()->TitleEdited = [this](TCard *card, const QString &title) { LVEdited(card, title); };
    view->KeyDown = [this](QKeyEvent *event) { return LVKeyDown(event); };
    view->DataFind = [this](const QString &text, int start, bool wrap) {
        return LVDataFind(text, start, wrap);
    };
    view->Clicked = [this] { LVClick(); };
    view->Editing = [this] { return LVEditing(); };
    view->EditorClosed = [this] { LVEditorClosed(); };
    connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { LVChange(); });
    connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { LVChange(); });
    connect(view, &QWidget::customContextMenuRequested, this, &Tf_Main::pm_LVPopup);

    // The list's pop-up menu gets its entries (and those of other areas) when it first pops up.
    QMenu *popup = fCardList.PopupMenu();
    fMenuFills.insert(popup->objectName(), new tMenuFill(popup));
    static const std::vector<const char *> sortItems(std::begin(kSortActions), std::end(kSortActions));
    static const std::vector<const char *> popupItems{kSeparator, "ac_Card_SelectAll", kSeparator,
                                                      "ac_CustomizeList"};
    fUnknownActionNames += fActions.Unknown(sortItems) + fActions.Unknown(popupItems);
    AddToMenu(popup->objectName(), [this](QMenu *menu) {
        QMenu *sortMenu = menu->addMenu(QStringLiteral("Sort by"));
        sortMenu->setObjectName(QStringLiteral("mi_Sort"));
        fActions.AddTo(sortMenu, sortItems);
        fActions.AddTo(menu, popupItems);
    });
    // The editor's Select All has the same key; each answers it where its own widget has the focus.
    if (QAction *selectAll = Action(QStringLiteral("ac_Card_SelectAll"))) {
        selectAll->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        view->addAction(selectAll);
    }

    SetNavigationActions();
    UpdateCardActions();
}

void Tf_Main::UpdateList()
{
    // This rebuild takes the filter text as it is; a rebuild still waiting for typed keys is done with.
    if (QTimer *filterTimer = fFilterBox.Timer())
        filterTimer->stop();
    UpdateCurrentCard();
    fCardList.Model()->SetDefaultIcon(Options().DefaultCardIcon);
    fCardList.Rebuild(*fCardFile, ListQuery(), *fVisibleCards);
    TCard *shown = GetCurrentCard();
    if (shown && shown == CurrentCard() && fCardList.KeepingShownCard()) {
        // Its edits were stored above and the editor holds them still: loading the card again would only
        // cost the key its time and move the caret to the start.
        fBookmarkCommands->UpdateHistory(ItemIndex());
        // The title may have changed between keys.
        if (!LV_Updating() && RV_Header()->toPlainText() != shown->Title())
            UpdateHeader(shown);
        ApplyCardLock(shown);
        SetNavigationActions();
        fDialCommands->UpdateDial();
    } else {
        ShowCard(shown);
    }
    UpdateStatusBar();
    UpdateCardActions();
}

tCardListQuery Tf_Main::ListQuery() const
{
    tCardListQuery query;
    if (CurrentGroup())
        query.Tab = tCardListQuery::tTab::Group;
    else if (SelectedTabCaption() == tGroupTabPart::TabAll())
        query.Tab = tCardListQuery::tTab::All;
    else if (SelectedTabCaption() == tGroupTabPart::TabUngrouped())
        query.Tab = tCardListQuery::tTab::Ungrouped;
    else
        query.Tab = tCardListQuery::tTab::Nothing;
    query.Group = CurrentGroup();
    query.Filter = fCardList.FilterText();
    const tOptions &o = Options();
    query.WholeWords = o.chb_FilterWholeWords__checked;
    query.FromStart = o.chb_FilterFromStart__checked;
    return query;
}

bool Tf_Main::MatchesGroup(const TCard *aCard) const
{
    return tCardListRows::MatchesGroup(*fCardFile, ListQuery(), aCard);
}

bool Tf_Main::MatchesFilterTitle(QStringView title, const QString &upperFilter) const
{
    return tCardListRows::MatchesFilterTitle(title, upperFilter, ListQuery());
}

TCard *Tf_Main::GetCardFromList(int Ind) const
{
    return fCardList.Card(Ind);
}

int Tf_Main::ItemIndex() const
{
    return fCardList.ItemIndex();
}

QList<int> Tf_Main::SelectedRows() const
{
    return fCardList.SelectedRows();
}

TCard *Tf_Main::GetCurrentCard() const
{
    return GetCardFromList(ItemIndex());
}

bool Tf_Main::GotoCardInd(int Ind)
{
    const int count = fCardList.Model()->rowCount();
    if (count == 0) {
        SetCurrentCard(nullptr);
        return false;
    }
    const int i = qBound(0, Ind, count - 1);
    fCardList.SelectRow(i);
    ShowCard(GetCardFromList(i));
    return Ind >= 0 && Ind < count;
}

bool Tf_Main::GotoCard(const TCard *aCard)
{
    return GotoCardInd(fVisibleCards->GetCardIndex(aCard));
}

bool Tf_Main::GoToCardByTitle(const QString &aTitle)
{
    const int count = fCardList.Model()->rowCount();
    for (int i = 0; i < count; ++i) {
        const TCard *card = GetCardFromList(i);
        if (card && card->Title() == aTitle)
            return GotoCardInd(i);
    }
    GotoCardInd(0);
    return false;
}

bool Tf_Main::GoToFirstCard()
{
    return GotoCardInd(0);
}

bool Tf_Main::GoToNextCard()
{
    return GotoCardInd(ItemIndex() + 1);
}

void Tf_Main::ac_Navigation_FirstExecute()
{
    GoToFirstCard();
}

void Tf_Main::ac_Navigation_PreviousExecute()
{
    GotoCardInd(ItemIndex() - 1);
}

void Tf_Main::ac_Navigation_NextExecute()
{
    GoToNextCard();
}

void Tf_Main::ac_Navigation_LastExecute()
{
    GotoCardInd(fCardList.Model()->rowCount() - 1);
}

void Tf_Main::ShowCard(TCard *aCard)
{
    // Also when no card follows: an edit must never be lost because the selection went empty.
    UpdateCurrentCard();
    if (aCard)
        fBookmarkCommands->UpdateHistory(ItemIndex());
    SetCurrentCard(aCard);
    LoadCardIntoEditor(aCard);
    ApplyCardLock(aCard);
    SetNavigationActions();
    fDialCommands->UpdateDial();
}

void Tf_Main::ReloadCurrentCard()
{
    if (!CurrentCard())
        return;
    LoadCardIntoEditor(CurrentCard());
    ApplyCardLock(CurrentCard());
}

void Tf_Main::SetNavigationActions()
{
    const int index = ItemIndex();
    Action(QStringLiteral("ac_Navigation_Previous"))->setEnabled(index > 0);
    Action(QStringLiteral("ac_Navigation_Next"))->setEnabled(fCardList.Model()->rowCount() != index + 1);
}

void Tf_Main::UpdateCardActions()
{
    const int selected = static_cast<int>(SelectedRows().size());
    const bool locked = IsReadOnly();
    for (const tCardActionRule &rule : kCardActionRules) {
        QAction *action = Action(QString::fromLatin1(rule.Name));
        if (!action)
            continue;
        // Removing from a group means something only on a group's tab; elsewhere its state is left alone.
        if (qstrcmp(rule.Name, "ac_Card_RemoveFromGroup") == 0 && !CurrentGroup())
            continue;
        bool enabled = selected > 0;
        if (enabled && rule.Lock)
            enabled = !locked;
        action->setEnabled(enabled);
        if (rule.Single)
            action->setText(QString::fromLatin1(selected < 2 ? rule.Single : rule.Plural));
    }
    if (QAction *removeIcon = Action(QStringLiteral("ac_Card_RemoveIcon"))) {
        const QAction *showIcons = Action(QStringLiteral("ac_Card_ShowIcons"));
        const bool iconsShown = showIcons ? showIcons->isChecked() : fCardList.Model()->ShowIcons();
        removeIcon->setEnabled(removeIcon->isEnabled() && iconsShown);
    }
    // Another instance may have filled or emptied the card clipboard since the last look.
    if (QAction *paste = Action(QStringLiteral("ac_Card_Paste"))) {
        const QString clipboard = GetClipboardFileName();
        paste->setEnabled(!locked && !clipboard.isEmpty() && QFile::exists(clipboard));
    }
    if (QMenu *assign = fGroupTabs.AssignMenu())
        assign->menuAction()->setEnabled(selected > 0 && fCardFile->Groups->Count() > 0 && !locked);
    for (tCommandArea *area : fAreas)
        area->UpdateActions();
}

void Tf_Main::UpdateStatusBar()
{
    const int selected = static_cast<int>(SelectedRows().size());
    const TCard *card = selected > 0 ? GetCurrentCard() : nullptr;
    const QString texts[] = {
        QStringLiteral("Total: ") + QString::number(fCardFile->Cards->Count()),
        QStringLiteral("Filtered: ") + QString::number(fVisibleCards->Count()),
        QStringLiteral("Selected: ") + QString::number(selected),
        card ? QStringLiteral("Created: ") + card->CreatedFormatted() : QString(),
        card ? QStringLiteral("Modified: ") + card->ModifiedFormatted() : QString(),
    };
    fCardList.ShowStatusTexts(texts);
}

void Tf_Main::ShowStatusBarPanels()
{
    fCardList.LeaveSingleStatusText();
    ApplyStatusBarPanels();
    UpdateStatusBar();
}

void Tf_Main::ApplyStatusBarPanels()
{
    fCardList.ApplyStatusPanels(Options());
}

QString Tf_Main::StatusBarText(int panel) const
{
    return fCardList.StatusBarText(panel);
}

void Tf_Main::SortList(int Order)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    // The view is remembered with its selection and restored after the sort. The row that had the
    // focus is followed to its card's new row: going back to the old row number would show another card.
    const TCard *focusedCard = GetCardFromList(GetFocusedLVItemIndex());
    const std::unique_ptr<tBookmark> bookmark = SetBookmark_sel();
    {
        fCardList.SetRebuilding(true);
        const auto sorted = qScopeGuard([this] { fCardList.SetRebuilding(false); });
        fVisibleCards->SetSortBy(Order);
        fCardList.Model()->RowsChanged();
    }
    if (focusedCard)
        bookmark->iListInd = fVisibleCards->GetCardIndex(focusedCard);
    GoToBookmark_sel(bookmark.get());
}

void Tf_Main::SelectMarkedCards()
{
    const int count = fCardList.Model()->rowCount();
    if (count == 0)
        return;
    ShowProgress(QStringLiteral("Selecting cards"), count - 1);
    const auto hide = qScopeGuard([] { HideProgress(); });
    LV_BeginUpdate();
    const auto endUpdate = qScopeGuard([this] { LV_EndUpdate(); });
    QItemSelection marked;
    int runStart = -1;
    for (int row = 0; row <= count; ++row) {
        TCard *card = row < count ? GetCardFromList(row) : nullptr;
        const bool isMarked = card && card->CardOptions.testFlag(tCardOption::NeedSelect);
        if (isMarked) {
            card->CardOptions &= ~tCardOptions(tCardOption::NeedSelect);
            if (runStart < 0)
                runStart = row;
        } else if (runStart >= 0) {
            marked.select(fCardList.Model()->index(runStart), fCardList.Model()->index(row - 1));
            runStart = -1;
        }
        // Letting pending messages run for every row would cost more than the selecting itself.
        if (row < count && (row % 512 == 0 || row == count - 1))
            SetProgress(row);
    }
    fCardList.View()->selectionModel()->select(marked, QItemSelectionModel::Select);
}

void Tf_Main::ReleaseCard(TCard *aCard)
{
    if (!aCard)
        return;
    // Its pending edits have been stored or belong to a card that is going: never store them into it.
    if (aCard == CurrentCard())
        SetCurrentCard(nullptr);
    const int row = fVisibleCards->GetCardIndex(aCard);
    if (row < 0)
        return;
    fCardList.SetRebuilding(true);
    const auto rebuilt = qScopeGuard([this] { fCardList.SetRebuilding(false); });
    fVisibleCards->Delete(row);
    fCardList.Model()->SetRowCount(fVisibleCards->Count());
}

void Tf_Main::ShowMergedCards(bool selectMarked, std::shared_ptr<tCardOrderInMaking> order)
{
    // For the rebuild below alone: rows left untaken are let go here, while their cards surely live.
    fCardList.OfferOrder(std::move(order));
    const auto dropOrder = qScopeGuard([this] { fCardList.OfferOrder(nullptr); });
    ShowStatusBarPanels();
    AddGroupsFromCardfile();
    // The tab first: changing it rebuilds the list, which would leave the selection on other cards.
    GoToAllGroups();
    if (selectMarked) {
        const auto &cards = fCardFile->Cards->List();
        const bool anyMarked = std::any_of(cards.cbegin(), cards.cend(), [](const TCards::Entry &entry) {
            return entry.Card->CardOptions.testFlag(tCardOption::NeedSelect);
        });
        // Nothing new to select: the selection the user had stays.
        if (anyMarked) {
            fCardList.View()->selectionModel()->clearSelection();
            SelectMarkedCards();
            // The rows were selected with the list's reactions held back: the editor and the status bar
            // follow the new selection here.
            ShowCard(GetCurrentCard());
            UpdateStatusBar();
        }
    } else {
        GoToFirstCard();
    }
    // Cards the filter hides keep no mark for a later selection to find.
    for (const TCards::Entry &entry : fCardFile->Cards->List())
        entry.Card->CardOptions &= ~tCardOptions(tCardOption::NeedSelect);
    UpdateCardActions();
}

void Tf_Main::ac_Card_SelectAllExecute()
{
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        LV_BeginUpdate();
        const auto endUpdate = qScopeGuard([this] { LV_EndUpdate(); });
        fCardList.View()->selectAll();
    }
    // The list's selection signals came while it was updating and were passed over: the selected count and
    // the commands that depend on it follow the new selection here.
    UpdateStatusBar();
    UpdateCardActions();
}

int Tf_Main::LVDataFind(const QString &FindString, int StartIndex, bool Wrap) const
{
    return fCardList.DataFind(FindString, StartIndex, Wrap);
}

void Tf_Main::LVChange()
{
    if (fCardList.Updating() || fCardList.Rebuilding())
        return;
    const int row = fCardList.CurrentRow();
    if (!fCardList.SelectingRow()) {
        // Showing the card already in the editor again would only reload it and lose the caret.
        TCard *card = GetCardFromList(row);
        if (card != CurrentCard())
            ShowCard(card);
    }
    fCardList.SetLastIndex(row);
    SetNavigationActions();
    UpdateStatusBar();
    UpdateCardActions();
}

void Tf_Main::LVClick()
{
    if (ItemIndex() < 0)
        GotoCard(CurrentCard());
}

void Tf_Main::pm_LVPopup(const QPoint &pos)
{
    LVClick();
    fCardList.PopupMenu()->popup(fCardList.View()->viewport()->mapToGlobal(pos));
}

bool Tf_Main::RunListAction(const char *name)
{
    QAction *action = Action(QString::fromLatin1(name));
    if (action && action->isEnabled())
        action->trigger();
    return true;
}

bool Tf_Main::LVKeyDown(QKeyEvent *event)
{
    if (ListPanelKeyDown(event))
        return true;
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if (mods == Qt::NoModifier) {
        switch (key) {
        case Qt::Key_Delete:
            return RunListAction(CurrentGroup() ? "ac_Card_RemoveFromGroup" : "ac_Card_Delete");
        case Qt::Key_Up:
            if (ItemIndex() == 0)
                return RunListAction("ac_FocusFilter");
            return false;
        case Qt::Key_F4:
            return RunListAction("ac_FocusFilter");
        case Qt::Key_F6:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            LV_FocusEditor();
            return true;
        default:
            return false;
        }
    }
    if (mods == Qt::ControlModifier) {
        switch (key) {
        case Qt::Key_C:
            return RunListAction("ac_Card_Copy");
        case Qt::Key_V:
            return RunListAction("ac_Card_Paste");
        case Qt::Key_X:
            return RunListAction("ac_Card_Cut");
        case Qt::Key_Home:
            return RunListAction("ac_Navigation_First");
        case Qt::Key_End:
            return RunListAction("ac_Navigation_Last");
        default:
            return false;
        }
    }
    if (mods == Qt::AltModifier && (key == Qt::Key_Return || key == Qt::Key_Enter))
        return RunListAction("ac_Card_Properties");
    return false;
}

bool Tf_Main::LVEditing() const
{
    return !IsReadOnly();
}

void Tf_Main::LVEdited(TCard *card, const QString &S)
{
    card->SetTitle(S);
    fCardList.SetEditedCard(card);
}

void Tf_Main::LVEditorClosed()
{
    // Rebuilding moves the selection, and the view must not lose its editor while it still commits it.
    TCard *card = fCardList.TakeEditedCard();
    if (!card)
        return;
    UpdateList();
    GotoCard(card);
    SetModified(true);
}

void Tf_Main::ApplyListSettings()
{
    const tOptions &o = Options();
    if (o.cb_SortCards__ItemIndex >= 0 && o.cb_SortCards__ItemIndex < 4) {
        // Set the check without triggering (that would toggle it), then run the command.
        Action(QString::fromLatin1(kSortActions[o.cb_SortCards__ItemIndex]))->setChecked(true);
        SortList(o.cb_SortCards__ItemIndex);
    }
    fCardList.ApplySettings(o);
}

void Tf_Main::SetListPanelCaption(bool visible)
{
    fCardList.SetPanelCaption(visible);
}

void Tf_Main::TakeListSettings()
{
    tOptions &o = Options();
    for (int i = 0; i < 4; ++i) {
        if (Action(QString::fromLatin1(kSortActions[i]))->isChecked())
            o.cb_SortCards__ItemIndex = i;
    }
    fCardList.TakeSettings(o);
}

bool Tf_Main::ListPanelKeyDown(QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if (mods == Qt::ControlModifier && key == Qt::Key_Tab) {
        LV_GoToNextTab(true);
        return true;
    }
    if (mods == (Qt::ControlModifier | Qt::ShiftModifier) && (key == Qt::Key_Backtab || key == Qt::Key_Tab)) {
        LV_GoToNextTab(false);
        return true;
    }
    if (mods == Qt::ControlModifier && key == Qt::Key_F1) {
        LV_ToggleTaskPanel();
        return true;
    }
    return false;
}

void Tf_Main::LV_GoToNextTab(bool forward)
{
    if (forward)
        GoToNextTab();
    else
        GoToPreviousTab();
}

void Tf_Main::LV_ToggleTaskPanel()
{
    fTaskPanel->ToggleTaskPanel();
}
