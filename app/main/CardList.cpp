#include "app/dialogs/Tf_progress.h"
#include "app/main/BookmarkCommands.h"
#include "app/main/CardListModel.h"
#include "app/main/CardListView.h"
#include "app/main/DialCommands.h"
#include "app/main/TaskPanel.h"
#include "app/main/Tf_Main.h"
#include "app/main/oBookmark.h"
#include "app/oOptions.h"
#include "app/oOptionsFont.h"
#include "model/QORstrng.h"
#include "model/oCrd.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDockWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

const QString kTabAll = QStringLiteral("all");
const QString kTabUngrouped = QStringLiteral("ungrouped");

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
    {"ac_Card_RemoveIcon", "Remove Icon", "Remove Icons", true},
    {"ac_CardIcons_Apply", nullptr, nullptr, true},
    {"ac_Card_SelectAll", nullptr, nullptr, false},
    {"ac_FormatBackground", nullptr, nullptr, true},
    {"rvActionFillColor", nullptr, nullptr, true},
    {"rvActionParaBorder", nullptr, nullptr, true},
    {"ac_Card_RemoveFromGroup", nullptr, nullptr, true},
};

const int kStatusPanelWidths[] = {80, 90, 90, 210, 210};

const char *const kSortActions[] = {"ac_SortbyTitle", "ac_SortByCreated", "ac_SortByModified",
                                    "ac_SortByIcons"};

// Upper case for ASCII letters only: the type-ahead search compares this way.
QString AsciiUpper(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    }
    return result;
}

// A settings colour on screen: BGR values as they are, the system colours the settings use through the
// palette, clNone and clDefault as the window colour.
QColor ListColour(qint32 color, const QPalette &palette)
{
    if (color >= 0 && color != 0x1FFFFFFF && color != 0x20000000)
        return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    switch (color & 0xFF) {
    case 0x18: // clInfoBk
        return palette.color(QPalette::ToolTipBase);
    case 0x17: // clInfoText
        return palette.color(QPalette::ToolTipText);
    case 0x0F: // clBtnFace
        return palette.color(QPalette::Button);
    case 0x08: // clWindowText
        return palette.color(QPalette::Text);
    case 0x0D: // clHighlight
        return palette.color(QPalette::Highlight);
    case 0x0E: // clHighlightText
        return palette.color(QPalette::HighlightedText);
    default:
        return palette.color(QPalette::Base);
    }
}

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

    fLVModel = new tCardListModel(fVisibleCards.get(), this);
    fLVModel->setObjectName(QStringLiteral("LVModel"));
    fLVModel->SetIcons(CardIconImages());
    fLVModel->TitleEdited = [this](TCard *card, const QString &title) { LVEdited(card, title); };

    auto *panel = new QDockWidget(QStringLiteral("Cards List"), this);
    fListPanel = panel;
    panel->setObjectName(QStringLiteral("pn_List"));
    panel->setFeatures(QDockWidget::DockWidgetMovable);
    panel->setTitleBarWidget(new QWidget(panel));
    auto *body = new QWidget(panel);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    fLV = new tCardListView(body);
    fLV->setModel(fLVModel);
    layout->addWidget(fLV);
    panel->setWidget(body);
    addDockWidget(Qt::LeftDockWidgetArea, panel);

    fLV->KeyDown = [this](QKeyEvent *event) { return LVKeyDown(event); };
    fLV->DataFind = [this](const QString &text, int start, bool wrap) {
        return LVDataFind(text, start, wrap);
    };
    fLV->Clicked = [this] { LVClick(); };
    fLV->Editing = [this] { return LVEditing(); };
    fLV->EditorClosed = [this] { LVEditorClosed(); };
    connect(fLV->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { LVChange(); });
    connect(fLV->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { LVChange(); });
    connect(fLV, &QWidget::customContextMenuRequested, this, &Tf_Main::pm_LVPopup);

    fpm_LV = new QMenu(this);
    fpm_LV->setObjectName(QStringLiteral("pm_LV"));
    QMenu *sortMenu = fpm_LV->addMenu(QStringLiteral("Sort by"));
    sortMenu->setObjectName(QStringLiteral("mi_Sort"));
    fUnknownActionNames +=
        fActions.AddTo(sortMenu, {kSortActions[0], kSortActions[1], kSortActions[2], kSortActions[3]});
    fUnknownActionNames +=
        fActions.AddTo(fpm_LV, {kSeparator, "ac_Card_SelectAll", kSeparator, "ac_CustomizeList"});

    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    fStatusSingleText = new QLabel(QStringLiteral("No File Opened"), bar);
    bar->addWidget(fStatusSingleText, 1);
    for (const int width : kStatusPanelWidths) {
        auto *label = new QLabel(bar);
        label->setObjectName(QStringLiteral("StatusBar_Panel%1").arg(fStatusPanels.size()));
        label->setFixedWidth(width);
        label->setVisible(false);
        bar->addWidget(label);
        fStatusPanels.append(label);
    }

    SetNavigationActions();
    UpdateCardActions();
}

void Tf_Main::SetSelectedTab(const QString &caption, tCardGroup *group)
{
    fSelectedTabCaption = caption;
    fCurrentGroup = group;
}

void Tf_Main::UpdateList()
{
    // This rebuild takes the filter text as it is; a rebuild still waiting for typed keys is done with.
    if (fFilterTimer)
        fFilterTimer->stop();
    UpdateCurrentCard();
    const QString upperFilter = QLocale().toUpper(fFilterText);
    fLVModel->SetDefaultIcon(Options().DefaultCardIcon);
    {
        // Rows leaving the list move the current row; that is the rebuild's doing, not a user's choice.
        fRebuildingList = true;
        const auto rebuilt = qScopeGuard([this] { fRebuildingList = false; });
        // The cards stand in the list's order already: a rebuild only leaves out what does not match.
        const std::vector<tCardSortIndex::Row> &rows =
            fCardOrder.Rows(*fCardFile->Cards, fVisibleCards->SortBy());
        // Each entry made for the rows of this version of the order stands either in the list or, parked, at
        // its row: the list's entries go back to their rows, and the cards that pass take theirs out again.
        // Copying every card's UID anew touches each card in memory, which with a hundred thousand cards is
        // most of a key's time.
        if (fParkedVersion != fCardOrder.Version()) {
            fParkedEntries.clear();
            fParkedEntries.resize(rows.size());
            fParkedVersion = fCardOrder.Version();
        }
        std::vector<TCards::Entry> previous = fVisibleCards->TakeEntries();
        if (fVisibleRowsVersion == fCardOrder.Version() && previous.size() == fVisibleRows.size()) {
            for (std::size_t j = 0; j < previous.size(); ++j)
                fParkedEntries[static_cast<std::size_t>(fVisibleRows[j])] = std::move(previous[j]);
        }
        // Room for every card at once: a buffer that grows key by key costs fresh pages on the keys that grow
        // it.
        std::vector<TCards::Entry> entries = std::move(fSpareEntries);
        entries.clear();
        entries.reserve(rows.size());
        std::vector<int> visibleRows = std::move(fSpareVisibleRows);
        visibleRows.clear();
        visibleRows.reserve(rows.size());
        // A plain filter (anywhere in the title, not whole words) is found in all titles in one search.
        const tOptions &o = Options();
        const bool searchAll =
            !upperFilter.isEmpty() && !o.chb_FilterWholeWords__checked && !o.chb_FilterFromStart__checked;
        std::vector<int> &found = fFoundRows;
        found.clear();
        found.reserve(rows.size());
        if (searchAll)
            fCardOrder.RowsContaining(upperFilter, found);
        const bool allGroups = !fCurrentGroup && fSelectedTabCaption == kTabAll;
        const std::size_t candidates = searchAll ? found.size() : rows.size();
        for (std::size_t k = 0; k < candidates; ++k) {
            const std::size_t i = searchAll ? static_cast<std::size_t>(found[k]) : k;
            const tCardSortIndex::Row &row = rows[i];
            if ((!searchAll && !MatchesFilterTitle(row.UpperTitle, upperFilter)) ||
                (!allGroups && !MatchesGroup(row.Card)))
                continue;
            // A slot taken out is left empty, so that it is never taken twice.
            if (TCards::Entry &parked = fParkedEntries[i]; parked.Card == row.Card)
                entries.push_back(std::exchange(parked, {}));
            else
                entries.push_back({row.Card->UIDValue(), row.Card});
            visibleRows.push_back(static_cast<int>(i));
        }
        fVisibleCards->SetEntries(std::move(entries));
        fSpareVisibleRows = std::exchange(fVisibleRows, std::move(visibleRows));
        fVisibleRowsVersion = fCardOrder.Version();
        // Only what was moved out is left; the buffer is kept for the next rebuild.
        previous.clear();
        fSpareEntries = std::move(previous);
        fLVModel->SetRowCount(fVisibleCards->Count());
    }
    ShowCard(GetCurrentCard());
    UpdateStatusBar();
    UpdateCardActions();
}

bool Tf_Main::MatchesGroup(const TCard *aCard) const
{
    if (fCurrentGroup)
        return fCurrentGroup->ContainsCard(aCard);
    if (fSelectedTabCaption == kTabAll)
        return true;
    if (fSelectedTabCaption == kTabUngrouped)
        return !fCardFile->Groups->ContainsCard(aCard);
    // No group and no special tab: a state the tabs never leave standing, so nothing passes.
    return false;
}

bool Tf_Main::MatchesFilter(const TCard *aCard, const QString &upperFilter) const
{
    if (upperFilter.isEmpty())
        return true;
    return MatchesFilterTitle(QLocale().toUpper(aCard->Title()), upperFilter);
}

bool Tf_Main::MatchesFilterTitle(QStringView title, const QString &upperFilter) const
{
    if (upperFilter.isEmpty())
        return true;
    const tOptions &o = Options();
    const int pos = o.chb_FilterWholeWords__checked
                        ? PosWholeWord(upperFilter, QString::fromRawData(title.data(), title.size()))
                        : static_cast<int>(title.indexOf(upperFilter)) + 1;
    return o.chb_FilterFromStart__checked ? pos == 1 : pos > 0;
}

TCard *Tf_Main::GetCardFromList(int Ind) const
{
    return fLVModel->Card(Ind);
}

int Tf_Main::ItemIndex() const
{
    int first = -1;
    for (const QItemSelectionRange &range : fLV->selectionModel()->selection()) {
        if (first < 0 || range.top() < first)
            first = range.top();
    }
    return first;
}

QList<int> Tf_Main::SelectedRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : fLV->selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

TCard *Tf_Main::GetCurrentCard() const
{
    return GetCardFromList(ItemIndex());
}

bool Tf_Main::GotoCardInd(int Ind)
{
    const int count = fLVModel->rowCount();
    if (count == 0) {
        fCurrentCard = nullptr;
        return false;
    }
    const int i = qBound(0, Ind, count - 1);
    const QModelIndex index = fLVModel->index(i);
    {
        fSelectingRow = true;
        const auto selected = qScopeGuard([this] { fSelectingRow = false; });
        fLV->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        fLV->scrollTo(index);
    }
    ShowCard(GetCardFromList(i));
    return Ind >= 0 && Ind < count;
}

bool Tf_Main::GotoCard(const TCard *aCard)
{
    return GotoCardInd(fVisibleCards->GetCardIndex(aCard));
}

bool Tf_Main::GoToCardByTitle(const QString &aTitle)
{
    const int count = fLVModel->rowCount();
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
    GotoCardInd(fLVModel->rowCount() - 1);
}

void Tf_Main::ShowCard(TCard *aCard)
{
    // Also when no card follows: an edit must never be lost because the selection went empty.
    UpdateCurrentCard();
    if (aCard)
        fBookmarkCommands->UpdateHistory(ItemIndex());
    fCurrentCard = aCard;
    LoadCardIntoEditor(aCard);
    ApplyCardLock(aCard);
    SetNavigationActions();
    fDialCommands->UpdateDial();
}

void Tf_Main::ReloadCurrentCard()
{
    if (!fCurrentCard)
        return;
    LoadCardIntoEditor(fCurrentCard);
    ApplyCardLock(fCurrentCard);
}

void Tf_Main::SetNavigationActions()
{
    const int index = ItemIndex();
    Action(QStringLiteral("ac_Navigation_Previous"))->setEnabled(index > 0);
    Action(QStringLiteral("ac_Navigation_Next"))->setEnabled(fLVModel->rowCount() != index + 1);
}

void Tf_Main::UpdateCardActions()
{
    const int selected = static_cast<int>(SelectedRows().size());
    const QAction *lockAction = Action(QStringLiteral("ac_File_Lock"));
    const bool locked = lockAction && lockAction->isChecked();
    for (const tCardActionRule &rule : kCardActionRules) {
        QAction *action = Action(QString::fromLatin1(rule.Name));
        if (!action)
            continue;
        // Removing from a group means something only on a group's tab; elsewhere its state is left alone.
        if (qstrcmp(rule.Name, "ac_Card_RemoveFromGroup") == 0 && !fCurrentGroup)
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
        const bool iconsShown = showIcons ? showIcons->isChecked() : fLVModel->ShowIcons();
        removeIcon->setEnabled(removeIcon->isEnabled() && iconsShown);
    }
    if (auto *assign = findChild<QMenu *>(QStringLiteral("mi_Card_AssignToGroup")))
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
        card ? QStringLiteral("Created: ") + card->CreatedFormated() : QString(),
        card ? QStringLiteral("Modified: ") + card->ModifiedFormated() : QString(),
    };
    for (int i = 0; i < fStatusPanels.size(); ++i)
        fStatusPanels[i]->setText(texts[i]);
}

void Tf_Main::ShowStatusBarPanels()
{
    fStatusSingleText->setVisible(false);
    ApplyStatusBarPanels();
    UpdateStatusBar();
}

// The "Created" and "Modified" panels follow the options; the others are always there once a file is open.
void Tf_Main::ApplyStatusBarPanels()
{
    if (fStatusSingleText->isVisibleTo(statusBar()))
        return;
    const tOptions &o = Options();
    for (int i = 0; i < fStatusPanels.size(); ++i) {
        bool shown = true;
        if (i == 3)
            shown = o.StatusBar_Created__Visible;
        else if (i == 4)
            shown = o.StatusBar_Modified__Visible;
        fStatusPanels[i]->setVisible(shown);
    }
}

QString Tf_Main::StatusBarText(int panel) const
{
    if (fStatusSingleText->isVisibleTo(statusBar()))
        return panel == 0 ? fStatusSingleText->text() : QString();
    return panel >= 0 && panel < fStatusPanels.size() ? fStatusPanels[panel]->text() : QString();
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
        fRebuildingList = true;
        const auto sorted = qScopeGuard([this] { fRebuildingList = false; });
        fVisibleCards->SetSortBy(Order);
        fLVModel->RowsChanged();
    }
    if (focusedCard)
        bookmark->iListInd = fVisibleCards->GetCardIndex(focusedCard);
    GoToBookmark_sel(bookmark.get());
}

void Tf_Main::SelectMarkedCards()
{
    const int count = fLVModel->rowCount();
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
            marked.select(fLVModel->index(runStart), fLVModel->index(row - 1));
            runStart = -1;
        }
        // Letting pending messages run for every row would cost more than the selecting itself.
        if (row < count && (row % 512 == 0 || row == count - 1))
            SetProgress(row);
    }
    fLV->selectionModel()->select(marked, QItemSelectionModel::Select);
}

void Tf_Main::ReleaseCard(TCard *aCard)
{
    if (!aCard)
        return;
    // Its pending edits have been stored or belong to a card that is going: never store them into it.
    if (aCard == fCurrentCard)
        SetCurrentCard(nullptr);
    const int row = fVisibleCards->GetCardIndex(aCard);
    if (row < 0)
        return;
    fRebuildingList = true;
    const auto rebuilt = qScopeGuard([this] { fRebuildingList = false; });
    fVisibleCards->Delete(row);
    fLVModel->SetRowCount(fVisibleCards->Count());
}

void Tf_Main::ShowMergedCards(bool selectMarked)
{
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
            fLV->selectionModel()->clearSelection();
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
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    LV_BeginUpdate();
    const auto endUpdate = qScopeGuard([this] { LV_EndUpdate(); });
    fLV->selectAll();
}

int Tf_Main::LVDataFind(const QString &FindString, int StartIndex, bool Wrap) const
{
    const int count = fLVModel->rowCount();
    if (count == 0 || StartIndex < 0 || StartIndex >= count)
        return -1;
    const QString wanted = AsciiUpper(FindString);
    int i = StartIndex;
    do {
        const TCard *card = GetCardFromList(i);
        if (card && AsciiUpper(card->Title()).startsWith(wanted))
            return i;
        if (++i == count) {
            if (!Wrap)
                return -1;
            i = 0;
        }
    } while (i != StartIndex);
    return -1;
}

void Tf_Main::LVChange()
{
    if (fLV_Updating || fRebuildingList)
        return;
    const QModelIndex current = fLV->currentIndex();
    const int row = current.isValid() ? current.row() : ItemIndex();
    if (!fSelectingRow) {
        // Showing the card already in the editor again would only reload it and lose the caret.
        TCard *card = GetCardFromList(row);
        if (card != fCurrentCard)
            ShowCard(card);
    }
    fLastListIndex = row;
    SetNavigationActions();
    UpdateStatusBar();
    UpdateCardActions();
}

void Tf_Main::LVClick()
{
    if (ItemIndex() < 0)
        GotoCard(fCurrentCard);
}

void Tf_Main::pm_LVPopup(const QPoint &pos)
{
    LVClick();
    fpm_LV->popup(fLV->viewport()->mapToGlobal(pos));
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
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if (mods == Qt::NoModifier) {
        switch (key) {
        case Qt::Key_Delete:
            return RunListAction(fCurrentGroup ? "ac_Card_RemoveFromGroup" : "ac_Card_Delete");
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
        case Qt::Key_Tab:
            LV_GoToNextTab(true);
            return true;
        case Qt::Key_F1:
            LV_ToggleTaskPanel();
            return true;
        default:
            return false;
        }
    }
    if (mods == (Qt::ControlModifier | Qt::ShiftModifier) && (key == Qt::Key_Backtab || key == Qt::Key_Tab)) {
        LV_GoToNextTab(false);
        return true;
    }
    if (mods == Qt::AltModifier && (key == Qt::Key_Return || key == Qt::Key_Enter))
        return RunListAction("ac_Card_Properties");
    return false;
}

bool Tf_Main::LVEditing() const
{
    const QAction *lockAction = Action(QStringLiteral("ac_File_Lock"));
    return !(lockAction && lockAction->isChecked());
}

void Tf_Main::LVEdited(TCard *card, const QString &S)
{
    card->SetTitle(S);
    fEditedCard = card;
}

void Tf_Main::LVEditorClosed()
{
    // Rebuilding moves the selection, and the view must not lose its editor while it still commits it.
    TCard *card = std::exchange(fEditedCard, nullptr);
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
    fLV->setFont(ToQFont(o.LV__Font));
    fListColor = o.LV__Color;
    QPalette palette = fLV->palette();
    const QPalette base = QApplication::palette(fLV);
    palette.setColor(QPalette::Base, ListColour(o.LV__Color, base));
    palette.setColor(QPalette::Text, ListColour(o.LV__Font.Color, base));
    fLV->setPalette(palette);
    fLV->SetGridLines(o.chb_LV_Gridlines__checked);
    fLV->SetColumnLayout(o.chb_LV_Columns__checked);
    fLVModel->SetShowIcons(o.ac_Card_ShowIcons__checked);
    fLVModel->SetDefaultIcon(o.DefaultCardIcon);
    SetListPanelCaption(o.pn_List__ShowCaption);
}

void Tf_Main::SetListPanelCaption(bool visible)
{
    // An empty title bar widget hides the caption; the panel still docks where it did.
    if (visible != (fListPanel->titleBarWidget() == nullptr))
        fListPanel->setTitleBarWidget(visible ? nullptr : new QWidget(fListPanel));
}

void Tf_Main::TakeListSettings()
{
    tOptions &o = Options();
    for (int i = 0; i < 4; ++i) {
        if (Action(QString::fromLatin1(kSortActions[i]))->isChecked())
            o.cb_SortCards__ItemIndex = i;
    }
    o.LV__Font = FromQFont(fLV->font(), o.LV__Font);
    o.LV__Color = fListColor;
    o.chb_LV_Gridlines__checked = fLV->GridLines();
    o.chb_LV_Columns__checked = fLV->ColumnLayout();
    o.ac_Card_ShowIcons__checked = fLVModel->ShowIcons();
    o.pn_List__ShowCaption = fListPanel->titleBarWidget() == nullptr;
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
