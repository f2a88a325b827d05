/*
 * Provides numbered bookmarks 0 to 9 and a two-entry Back history for the main window's card list.
 * A bookmark records the focused row, the top visible row, the filter text, the group tab and a
 * caret item; GoToBookmark replays them with the tab and the filter first, so that the row numbers
 * refer to the list they were taken from. The action table binds each slot to a templated Set or
 * Go To handler. CreateBookmarkMenus places those actions in the Edit menu, in the list's pop-up
 * menu and behind a Navigation toolbar button.
 */
#include "app/controls/mcTabs.h"
#include "app/main/CardListModel.h"
#include "app/main/CardListView.h"
#include "app/main/Tf_Main.h"
#include "app/main/oBookmark.h"
#include "model/oCrd.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

namespace {

// Slot order in the menus: 1 to 9, then 0, as on the keyboard.
constexpr int kSlotOrder[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0};

// Object names equal the Name fields of BookmarkActions, so Action() finds the rows built from
// that table.
QString SetActionName(int slot)
{
    return QStringLiteral("ac_Bookmarks_Set_%1").arg(slot);
}

QString GoToActionName(int slot)
{
    return QStringLiteral("ac_Bookmarks_GoTo_%1").arg(slot);
}

} // namespace

std::span<const tActionDef> Tf_Main::BookmarkActions()
{
    // Twenty-one rows: ten Set slots on Shift+Alt+digit, ten Go To slots on Shift+Ctrl+digit, and
    // Back; the slot number is the handler's template argument, so each row has its own member
    // pointer.
    static const tActionDef actions[] = {
        {"ac_Bookmarks_Set_1", "Set Bookmark &1", "Shift+Alt+1", "", &Tf_Main::ac_Bookmarks_SetExecute<1>},
        {"ac_Bookmarks_Set_2", "Set Bookmark &2", "Shift+Alt+2", "", &Tf_Main::ac_Bookmarks_SetExecute<2>},
        {"ac_Bookmarks_Set_3", "Set Bookmark &3", "Shift+Alt+3", "", &Tf_Main::ac_Bookmarks_SetExecute<3>},
        {"ac_Bookmarks_Set_4", "Set Bookmark &4", "Shift+Alt+4", "", &Tf_Main::ac_Bookmarks_SetExecute<4>},
        {"ac_Bookmarks_Set_5", "Set Bookmark &5", "Shift+Alt+5", "", &Tf_Main::ac_Bookmarks_SetExecute<5>},
        {"ac_Bookmarks_Set_6", "Set Bookmark &6", "Shift+Alt+6", "", &Tf_Main::ac_Bookmarks_SetExecute<6>},
        {"ac_Bookmarks_Set_7", "Set Bookmark &7", "Shift+Alt+7", "", &Tf_Main::ac_Bookmarks_SetExecute<7>},
        {"ac_Bookmarks_Set_8", "Set Bookmark &8", "Shift+Alt+8", "", &Tf_Main::ac_Bookmarks_SetExecute<8>},
        {"ac_Bookmarks_Set_9", "Set Bookmark &9", "Shift+Alt+9", "", &Tf_Main::ac_Bookmarks_SetExecute<9>},
        {"ac_Bookmarks_Set_0", "Set Bookmark &0", "Shift+Alt+0", "", &Tf_Main::ac_Bookmarks_SetExecute<0>},
        {"ac_Bookmarks_GoTo_1", "Go To Bookmark &1", "Shift+Ctrl+1", "",
         &Tf_Main::ac_Bookmarks_GoToExecute<1>},
        {"ac_Bookmarks_GoTo_2", "Go To Bookmark &2", "Shift+Ctrl+2", "",
         &Tf_Main::ac_Bookmarks_GoToExecute<2>},
        {"ac_Bookmarks_GoTo_3", "Go To Bookmark &3", "Shift+Ctrl+3", "",
         &Tf_Main::ac_Bookmarks_GoToExecute<3>},
        {"ac_Bookmarks_GoTo_4", "Go To Bookmark &4", "Shift+Ctrl+4", "",
         &Tf_Main::ac_Bookmarks_GoToExecute<4>},
        {"ac_Bookmarks_GoTo_5", "Go To Bookmark &5", "Shift+Ctrl+5", "",
         &Tf_Main::ac_Bookmarks_GoToExecute<5>},
        {"ac_Bookmarks_GoTo_6", "Go To Bookmark &6", "Shift+Ctrl+6", "",
         &Tf_Main::ac_Bookmarks_GoToExecute<6>},
        {"ac_Bookmarks_GoTo_7", "Go To Bookmark &7", "Shift+Ctrl+7", "",
         &Tf_Main::ac_Bookmarks_GoToExecute<7>},
        {"ac_Bookmarks_GoTo_8", "Go To Bookmark &8", "Shift+Ctrl+8", "",
         &Tf_Main::ac_Bookmarks_GoToExecute<8>},
        {"ac_Bookmarks_GoTo_9", "Go To Bookmark &9", "Shift+Ctrl+9", "",
         &Tf_Main::ac_Bookmarks_GoToExecute<9>},
        {"ac_Bookmarks_GoTo_0", "Go To Bookmark &0", "Shift+Ctrl+0", "",
         &Tf_Main::ac_Bookmarks_GoToExecute<0>},
        {"ac_Bookmark_Back", "Go Back", "Shift+Ctrl+A", "Go to previous viewed card",
         &Tf_Main::ac_Bookmark_BackExecute},
    };
    return actions;
}

void Tf_Main::CreateBookmarkMenus()
{
    // Each Go To action starts disabled; SetNumberedBookmark enables a slot's action once that
    // slot is filled.
    for (const int slot : kSlotOrder)
        Action(GoToActionName(slot))->setEnabled(false);

    // The Edit menu, the list's pop-up menu and the Navigation toolbar carry the same entries; the
    // toolbar's drop-down has both families in one menu.
    const auto addSubmenus = [this](QMenu *menu, QAction *before) {
        QMenu *setMenu = new QMenu(QStringLiteral("Set Bookmark"), menu);
        setMenu->setObjectName(QStringLiteral("mi_Bookmarks_Set"));
        QMenu *goToMenu = new QMenu(QStringLiteral("Go To Bookmark"), menu);
        goToMenu->setObjectName(QStringLiteral("mi_Bookmarks_GoTo"));
        for (const int slot : kSlotOrder) {
            setMenu->addAction(Action(SetActionName(slot)));
            goToMenu->addAction(Action(GoToActionName(slot)));
        }
        // Both submenus are inserted before Back, giving the order Set, Go To, Back in each menu.
        menu->insertMenu(before, setMenu);
        menu->insertMenu(before, goToMenu);
    };

    QAction *back = Action(QStringLiteral("ac_Bookmark_Back"));
    if (QMenu *edit = menuBar()->findChild<QMenu *>(QStringLiteral("mi_Edit")))
        addSubmenus(edit, back);

    // The separator and Back go at the pop-up menu's end first, so that the submenus can then be
    // inserted before Back.
    fpm_LV->addSeparator();
    fpm_LV->addAction(back);
    addSubmenus(fpm_LV, back);

    // Without a tb_Navigation toolbar no Bookmarks button is made; the button's menu holds the Set
    // family, a separator, then the Go To family.
    if (auto *toolbar = findChild<QToolBar *>(QStringLiteral("tb_Navigation"))) {
        auto *all = new QMenu(QStringLiteral("Bookmarks"), toolbar);
        all->setObjectName(QStringLiteral("mi_Bookmarks"));
        for (const int slot : kSlotOrder)
            all->addAction(Action(SetActionName(slot)));
        all->addSeparator();
        for (const int slot : kSlotOrder)
            all->addAction(Action(GoToActionName(slot)));
        auto *button = new QToolButton(toolbar);
        button->setObjectName(QStringLiteral("tbi_Bookmarks"));
        button->setText(QStringLiteral("Bookmarks"));
        button->setMenu(all);
        // InstantPopup opens the menu on any click, because the button has no action of its own.
        button->setPopupMode(QToolButton::InstantPopup);
        toolbar->insertWidget(back, button);
    }
}

int Tf_Main::GetFocusedLVItemIndex() const
{
    const QModelIndex focused = fLV->currentIndex();
    // The current row wins over the selection; with no current index, ItemIndex gives the lowest
    // selected row, or -1.
    return focused.isValid() ? focused.row() : ItemIndex();
}

std::unique_ptr<tBookmark> Tf_Main::SetBookmark() const
{
    auto bookmark = std::make_unique<tBookmark>();
    bookmark->iListInd = GetFocusedLVItemIndex();
    // The row drawn at viewport point (1,1) is the first visible one; when there is none, 0 is
    // recorded.
    const QModelIndex top = fLV->indexAt(QPoint(1, 1));
    bookmark->iListTop = top.isValid() ? top.row() : 0;
    bookmark->sFilter = fe_Filter ? fe_Filter->text() : FilterText();
    bookmark->iGroup = BookmarkGroupTabIndex();
    bookmark->iCurItemNo = BookmarkCaretItemNo();
    return bookmark;
}

void Tf_Main::GoToBookmark(const tBookmark *aBookmark)
{
    if (!aBookmark)
        return;
    // The jump itself shows cards and so records history, which may release the very bookmark.
    const tBookmark position = *aBookmark;
    // Tab, then filter: both change which cards are listed, and only after them do the saved row
    // numbers index the right list.
    BookmarkSelectGroupTab(position.iGroup);
    BookmarkSetFilterText(position.sFilter);
    GotoCardInd(position.iListInd);
    ScrollRowToTop(position.iListTop);
    BookmarkSetCaretItem(position.iCurItemNo);
}

std::unique_ptr<tBookmark> Tf_Main::SetBookmark_sel()
{
    std::unique_ptr<tBookmark> bookmark = SetBookmark();
    // Each selected card is flagged NeedSelect so that GoToBookmark_sel can select it again by
    // card, wherever its row ends up.
    for (const int row : SelectedRows()) {
        if (TCard *card = GetCardFromList(row))
            card->CardOptions |= tCardOption::NeedSelect;
    }
    return bookmark;
}

void Tf_Main::GoToBookmark_sel(const tBookmark *aBookmark)
{
    if (!aBookmark)
        return;
    // The top row is taken before the jump and applied again after SelectMarkedCards, so that the
    // view ends at the bookmark's scroll position once the marked rows are selected.
    const int top = aBookmark->iListTop;
    GoToBookmark(aBookmark);
    SelectMarkedCards();
    ScrollRowToTop(top);
}

void Tf_Main::ScrollRowToTop(int row)
{
    // Rows outside the model are ignored, so a bookmark saved in a longer list does not scroll at
    // all.
    if (row >= 0 && row < fLVModel->rowCount())
        fLV->scrollTo(fLVModel->index(row), QAbstractItemView::PositionAtTop);
}

const tBookmark *Tf_Main::NumberedBookmark(int slot) const
{
    // A slot outside fBookmarks, or one never set, gives null.
    return slot >= 0 && slot < static_cast<int>(fBookmarks.size()) ? fBookmarks[slot].get() : nullptr;
}

void Tf_Main::SetNumberedBookmark(int slot)
{
    fBookmarks[slot] = SetBookmark();
    Action(GoToActionName(slot))->setEnabled(true);
}

void Tf_Main::UpdateHistory()
{
    // Two-entry history: id_History names the latest bookmark, and the other entry is the one Back
    // goes to.
    const int current = ItemIndex();
    if (current < 0)
        return;
    const tBookmark *latest = Bookmarks_History[id_History].get();
    // Staying on the same row records nothing, so showing one card again does not push the older
    // position out.
    if (latest && latest->iListInd == current)
        return;
    // The index flips only when the latest entry holds a real row. Example: latest in entry 0 at
    // row 3; showing row 7 flips to entry 1 and stores row 7 there, leaving row 3 in entry 0 for
    // Back.
    if (latest && latest->iListInd >= 0)
        id_History = 1 - id_History;
    Bookmarks_History[id_History] = SetBookmark();
}

void Tf_Main::ac_Bookmark_BackExecute()
{
    // When the older entry was never filled, its null pointer makes GoToBookmark return without
    // moving.
    GoToBookmark(Bookmarks_History[1 - id_History].get());
}

// The strip's own index: the position is what the user sees, not the window's state behind it.
int Tf_Main::BookmarkGroupTabIndex() const
{
    // Gives -1 without a strip, which BookmarkSelectGroupTab treats as nothing to select.
    return fts_Groups ? fts_Groups->TabIndex() : -1;
}

// Through the strip's normal selection, so that the strip, the group header and the list agree; an index
// that no longer exists leaves the selection as it is.
void Tf_Main::BookmarkSelectGroupTab(int index)
{
    // Also returns when the tab is already selected, so selecting it again triggers nothing.
    if (!fts_Groups || index < 0 || index >= fts_Groups->TabCount() || index == fts_Groups->TabIndex())
        return;
    // Choosing "new..." starts the New Group command; a position never does.
    if (fts_Groups->Tab(index) == QLatin1String("new..."))
        return;
    fts_Groups->SetTabIndex(index);
}

// Through the filter box, whose change rebuilds the list.
void Tf_Main::BookmarkSetFilterText(const QString &text)
{
    if (fe_Filter && fe_Filter->text() != text)
        SetFilterBoxText(text);
}

// Call point: the editor glue answers the number of the item holding the caret.
int Tf_Main::BookmarkCaretItemNo() const
{
    // -1 stands for no caret item; it is what a bookmark stores until this returns a real item
    // number.
    return -1;
}

// Call point: when itemNo is below the editor's item count, the caret goes to offset 1 of that item.
void Tf_Main::BookmarkSetCaretItem([[maybe_unused]] int itemNo)
{}
