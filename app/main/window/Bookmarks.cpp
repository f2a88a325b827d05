#include "app/controls/mcTabs.h"
#include "app/main/areas/oBookmark.h"
#include "app/main/list/CardListModel.h"
#include "app/main/list/CardListView.h"
#include "app/main/window/Tf_Main.h"
#include "model/oCrd.h"
#include "platform/richedit/TRichViewEdit.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

// The places bookmarks and history record: the group tab, the filter box, the focused and the top row of
// the list and the editor's caret item, taken and put back through the controls the user sees.

int Tf_Main::GetFocusedLVItemIndex() const
{
    const QModelIndex focused = LV()->currentIndex();
    return focused.isValid() ? focused.row() : ItemIndex();
}

std::unique_ptr<tBookmark> Tf_Main::SetBookmark() const
{
    auto bookmark = std::make_unique<tBookmark>();
    bookmark->iListInd = GetFocusedLVItemIndex();
    const QModelIndex top = LV()->indexAt(QPoint(1, 1));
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
    BookmarkSelectGroupTab(position.iGroup);
    BookmarkSetFilterText(position.sFilter);
    GotoCardInd(position.iListInd);
    ScrollRowToTop(position.iListTop);
    BookmarkSetCaretItem(position.iCurItemNo);
}

std::unique_ptr<tBookmark> Tf_Main::SetBookmark_sel()
{
    std::unique_ptr<tBookmark> bookmark = SetBookmark();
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
    const int top = aBookmark->iListTop;
    GoToBookmark(aBookmark);
    SelectMarkedCards();
    ScrollRowToTop(top);
}

void Tf_Main::ScrollRowToTop(int row)
{
    if (row >= 0 && row < LVModel()->rowCount())
        LV()->scrollTo(LVModel()->index(row), QAbstractItemView::PositionAtTop);
}

// The strip's own index: the position is what the user sees, not the window's state behind it.
int Tf_Main::BookmarkGroupTabIndex() const
{
    return ts_Groups() ? ts_Groups()->TabIndex() : -1;
}

// Through the strip's normal selection, so that the strip, the group header and the list agree; an index
// that no longer exists leaves the selection as it is.
void Tf_Main::BookmarkSelectGroupTab(int index)
{
    TMCTabSet *strip = ts_Groups();
    if (!strip || index < 0 || index >= strip->TabCount() || index == strip->TabIndex())
        return;
    // Choosing "new..." starts the New Group command; a position never does.
    if (strip->Tab(index) == tGroupTabPart::TabNew())
        return;
    strip->SetTabIndex(index);
}

// Through the filter box, whose change rebuilds the list.
void Tf_Main::BookmarkSetFilterText(const QString &text)
{
    if (fe_Filter && fe_Filter->text() != text)
        SetFilterBoxText(text);
}

// The caret by the number of its item in the card's body, so that a bookmark finds its place again in a card
// whose text was reloaded.
int Tf_Main::BookmarkCaretItemNo() const
{
    return fCurrentCard ? fRV->CaretItemNo() : -1;
}

void Tf_Main::BookmarkSetCaretItem(int itemNo)
{
    if (fCurrentCard && itemNo >= 0)
        fRV->SetCaretToItem(itemNo);
}
