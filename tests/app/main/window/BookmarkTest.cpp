/*
 * Drives the main window's bookmark commands over eight cards in two groups: the ten numbered Set
 * and Go To action pairs, Go Back, and the bookmark that keeps a whole selection. Each test sets a
 * position by triggering an action and moves elsewhere with GotoCardInd or ShowTab. It then
 * triggers the matching go-to action and reads the result through Shown, StripTab, FilterBox and
 * the window's selection queries. A numbered bookmark records a tab index, a list row and a caret
 * item rather than a card, so some tests change the card file between setting and going to check
 * how the row is read again.
 */
#include "app/controls/mcTabs.h"
#include "app/main/areas/BookmarkCommands.h"
#include "app/main/areas/oBookmark.h"
#include "app/main/list/CardListModel.h"
#include "app/main/list/CardListView.h"
#include "app/main/window/Tf_Main.h"
#include "app/oOptions.h"
#include "app/support/MainWindowFixture.h"
#include "model/oCrd.h"
#include "platform/richedit/TRichViewEdit.h"
#include "platform/system/PromptHook.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>
#include <memory>

namespace {

// Eight cards "Card 1" .. "Card 8" (title order is row order on the tab of all cards); "Even" holds the
// even ones, "Low" the first three. Tab indexes: 0 all, 1 ungrouped, 2 Even, 3 Low.
class BookmarkTest : public qortest::MainWindowFixture
{
protected:
    // The options are set before any card exists and before SetToForm copies them into the window.
    // Filtering matches anywhere in a title, so the filter "card" later keeps all four cards of
    // Even and "1" keeps only Card 1 of Low.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        MakeWindow();
        tOptions &o = Options();
        o.chb_FilterWholeWords__checked = false;
        o.chb_FilterFromStart__checked = false;
        o.cb_SortCards__ItemIndex = 0;
        o.ac_Groups_ShowUngroupedTab__checked = true;
        o.ac_Groups_ShowNewTab__checked = true;
        tCardGroup *even = window->CardFile().Groups->AddNewGroup(QStringLiteral("Even"));
        tCardGroup *low = window->CardFile().Groups->AddNewGroup(QStringLiteral("Low"));
        // Even receives cards 2, 4, 6 and 8 (i % 2 == 0), and Low receives 1, 2 and 3 (i <= 3), so
        // Card 2 sits in both groups.
        for (int i = 1; i <= 8; ++i) {
            TCard *card = window->CardFile().Cards->AddNewCard(QStringLiteral("Card %1").arg(i));
            if (i % 2 == 0)
                even->AddCard(card);
            if (i <= 3)
                low->AddCard(card);
        }
        // The group tabs can only be built from the groups after they have been added. UpdateList
        // then fills the list for the tab selected by default.
        window->SetToForm(true);
        window->AddGroupsFromCardfile();
        window->UpdateList(); // the tab of all cards and an empty filter box, no card shown yet
    }

    // The window is destroyed and pending events are delivered before the base fixture's own
    // teardown runs.
    void TearDown() override
    {
        window.reset();
        QCoreApplication::processEvents();
        MainWindowFixture::TearDown();
    }

    TCard *Card(int n) { return window->CardFile().Cards->GetCardbyTitle(QStringLiteral("Card %1").arg(n)); }

    // Returns an empty string when no card is current. The Go Back test relies on this to check
    // that nothing is shown before the first card is chosen.
    QString Shown() const { return window->CurrentCard() ? window->CurrentCard()->Title() : QString(); }

    // The user clicks a group tab and types into the filter box.
    void ShowTab(const QString &caption, const QString &filter = QString())
    {
        // The tab is chosen first and the filter typed second. The default empty filter clears any
        // text left in the box by an earlier call.
        window->GoToTab(caption);
        window->SetFilterBoxText(filter);
    }

    // What the user sees: the selected tab of the strip and the text of the filter box.
    QString StripTab() const { return window->ts_Groups()->Tab(window->ts_Groups()->TabIndex()); }
    QString FilterBox() const { return window->e_Filter()->text(); }

    // The ASSERT returns only from this helper when the action is missing, so the calling test
    // goes on after the recorded failure.
    void Trigger(const QString &name)
    {
        QAction *action = window->Action(name);
        ASSERT_NE(action, nullptr) << name.toStdString();
        action->trigger();
    }
};

TEST_F(BookmarkTest, ActionsCaptionsShortcutsAndMenus)
{
    // Slots 0 to 9 each have a Set action with Shift+Alt+digit and a Go To action with
    // Shift+Ctrl+digit. The digit is also the mnemonic in the caption.
    for (int slot = 0; slot <= 9; ++slot) {
        const QString n = QString::number(slot);
        QAction *set = window->Action(QStringLiteral("ac_Bookmarks_Set_") + n);
        QAction *go = window->Action(QStringLiteral("ac_Bookmarks_GoTo_") + n);
        ASSERT_TRUE(set && go) << slot;
        EXPECT_EQ(set->text(), QStringLiteral("Set Bookmark &") + n);
        EXPECT_EQ(go->text(), QStringLiteral("Go To Bookmark &") + n);
        EXPECT_EQ(set->shortcut(), QKeySequence(QStringLiteral("Shift+Alt+") + n));
        EXPECT_EQ(go->shortcut(), QKeySequence(QStringLiteral("Shift+Ctrl+") + n));
        EXPECT_TRUE(set->isEnabled());
        EXPECT_FALSE(go->isEnabled()) << "nothing to go to before the slot is set: " << slot;
    }
    QAction *back = window->Action(QStringLiteral("ac_Bookmark_Back"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->text(), QStringLiteral("Go Back"));
    EXPECT_EQ(back->shortcut(), QKeySequence(QStringLiteral("Shift+Ctrl+A")));
    EXPECT_EQ(back->toolTip(), QStringLiteral("Go to previous viewed card"));
    EXPECT_TRUE(window->UnknownActionNames().isEmpty())
        << window->UnknownActionNames().join(u',').toStdString();

    // The Edit menu and the list's pop-up menu: the two submenus, then Go Back.
    auto *edit = window->Menu(QStringLiteral("mi_Edit"));
    ASSERT_NE(edit, nullptr);
    // Both menus must hold the Set and Go To submenus directly before Go Back. The check at >= 2
    // keeps items[at - 2] inside the list.
    for (QMenu *menu : {edit, window->pm_LV()}) {
        const QList<QAction *> items = menu->actions();
        const qsizetype at = items.indexOf(back);
        ASSERT_GE(at, 2);
        EXPECT_EQ(items[at - 2]->text(), QStringLiteral("Set Bookmark"));
        EXPECT_EQ(items[at - 1]->text(), QStringLiteral("Go To Bookmark"));
        const QList<QAction *> gotos = items[at - 1]->menu()->actions();
        // The go-to submenu lists slots 1 to 9 first and slot 0 last.
        ASSERT_EQ(gotos.size(), 10);
        EXPECT_EQ(gotos.first()->objectName(), QStringLiteral("ac_Bookmarks_GoTo_1"));
        EXPECT_EQ(gotos.last()->objectName(), QStringLiteral("ac_Bookmarks_GoTo_0"));
    }
    auto *toolbar = window->findChild<QToolBar *>(QStringLiteral("tb_Navigation"));
    ASSERT_NE(toolbar, nullptr);
    EXPECT_TRUE(toolbar->actions().contains(back));
    auto *button = toolbar->findChild<QToolButton *>(QStringLiteral("tbi_Bookmarks"));
    ASSERT_NE(button, nullptr);
    // The toolbar button's menu holds 10 set entries, 1 separator and 10 go-to entries, which
    // makes 21.
    EXPECT_EQ(button->menu()->actions().size(), 21) << "ten set entries, a separator, ten go-to entries";

    // Setting slot 7 enables its own Go To action only; slot 3 stays disabled.
    Trigger(QStringLiteral("ac_Bookmarks_Set_7"));
    EXPECT_TRUE(window->Action(QStringLiteral("ac_Bookmarks_GoTo_7"))->isEnabled());
    EXPECT_FALSE(window->Action(QStringLiteral("ac_Bookmarks_GoTo_3"))->isEnabled());
}

TEST_F(BookmarkTest, GoToBookmarkRestoresTabFilterAndRow)
{
    // On tab 2 (Even) with the filter "card", the rows are Card 2, 4, 6 and 8. Row 2 is therefore
    // Card 6, and the bookmark records iGroup 2 and iListInd 2.
    ShowTab(QStringLiteral("Even"), QStringLiteral("card")); // Card 2, 4, 6, 8
    window->GotoCardInd(2);
    ASSERT_EQ(Shown(), QStringLiteral("Card 6"));
    Trigger(QStringLiteral("ac_Bookmarks_Set_3"));
    ASSERT_NE(window->BookmarkCommands().NumberedBookmark(3), nullptr);
    EXPECT_EQ(window->BookmarkCommands().NumberedBookmark(3)->iGroup, 2);
    EXPECT_EQ(window->BookmarkCommands().NumberedBookmark(3)->iListInd, 2);

    // On Low the filter "1" leaves only Card 1 as row 0, so tab, filter and card all differ from
    // the bookmark.
    ShowTab(QStringLiteral("Low"), QStringLiteral("1"));
    window->GotoCardInd(0);
    ASSERT_EQ(Shown(), QStringLiteral("Card 1"));

    Trigger(QStringLiteral("ac_Bookmarks_GoTo_3"));
    // StripTab and FilterBox read the widgets, while SelectedTabCaption, CurrentGroup and
    // FilterText read the window's own state. Going to the bookmark must bring both back into
    // agreement.
    EXPECT_EQ(StripTab(), QStringLiteral("Even"));
    EXPECT_EQ(FilterBox(), QStringLiteral("card"));
    EXPECT_EQ(window->SelectedTabCaption(), QStringLiteral("Even"));
    EXPECT_EQ(window->CurrentGroup(), window->CardFile().Groups->GetGroupbyTitle(QStringLiteral("Even")));
    EXPECT_EQ(window->FilterText(), QStringLiteral("card"));
    EXPECT_EQ(window->SelectedRows(), QList<int>{2});
    EXPECT_EQ(Shown(), QStringLiteral("Card 6"));
    EXPECT_NE(window->BookmarkCommands().NumberedBookmark(3), nullptr) << "going to a bookmark keeps it";
}

// The caret comes back to the paragraph it stood in, not to the start of the card.
TEST_F(BookmarkTest, GoToBookmarkPutsTheCaretBackIntoItsItem)
{
    // On the all tab, row 5 is Card 6.
    window->GotoCardInd(5);
    ASSERT_EQ(Shown(), QStringLiteral("Card 6"));
    TRichViewEdit *editor = window->CardEditor();
    editor->setFocus();
    QTest::keyClicks(editor, QStringLiteral("first"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, QStringLiteral("second"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, QStringLiteral("third"));
    // "first" and its paragraph break take positions 0 to 5, so "second" starts at 6 and position
    // 8 lies two characters into item 1.
    editor->SetCaretPosition(8); // in "second"
    ASSERT_EQ(editor->CaretItemNo(), 1);
    Trigger(QStringLiteral("ac_Bookmarks_Set_1"));
    EXPECT_EQ(window->BookmarkCommands().NumberedBookmark(1)->iCurItemNo, 1);

    window->GotoCardInd(0);
    ASSERT_EQ(Shown(), QStringLiteral("Card 1"));
    Trigger(QStringLiteral("ac_Bookmarks_GoTo_1"));
    ASSERT_EQ(Shown(), QStringLiteral("Card 6"));
    EXPECT_EQ(editor->CaretItemNo(), 1);
    // The caret lands at 6, not at 8. Only the item number is restored, and the caret goes to the
    // start of that item.
    EXPECT_EQ(editor->CaretPosition(), 6) << "the start of \"second\"";
}

TEST_F(BookmarkTest, SettingASlotTwiceKeepsTheSecondPosition)
{
    // Slot 0 is set on row 1 and then again on row 5. Going to it shows Card 6 from row 5, so the
    // second set replaced the first.
    window->GotoCardInd(1);
    Trigger(QStringLiteral("ac_Bookmarks_Set_0"));
    window->GotoCardInd(5);
    Trigger(QStringLiteral("ac_Bookmarks_Set_0"));
    window->GotoCardInd(0);
    Trigger(QStringLiteral("ac_Bookmarks_GoTo_0"));
    EXPECT_EQ(Shown(), QStringLiteral("Card 6"));
}

// Positions are rows, not cards: a bookmark leads to whatever sits at its row now, the last row when the
// list got shorter, and leaves the tab alone when its tab is gone.
TEST_F(BookmarkTest, BookmarksFollowRowsAfterTheListChanged)
{
    // The bookmark records row 4, which is Card 5 at this moment.
    window->GotoCardInd(4); // Card 5
    Trigger(QStringLiteral("ac_Bookmarks_Set_1"));

    // With Card 1 and Card 2 gone, the rows are Card 3 to Card 8, and row 4 now holds Card 7.
    window->CardFile().DeleteCard(Card(1));
    window->CardFile().DeleteCard(Card(2));
    window->UpdateList();
    window->GotoCardInd(0);
    Trigger(QStringLiteral("ac_Bookmarks_GoTo_1"));
    EXPECT_EQ(Shown(), QStringLiteral("Card 7")) << "the card now at row 4";

    // Row 5 of the six remaining rows is Card 8, which keeps the shown card out of the cards
    // deleted next.
    window->GotoCardInd(5); // Card 8: the cards going next are not in the editor
    for (const int n : {3, 4, 5, 6})
        window->CardFile().DeleteCard(Card(n));
    // Only two rows are left, so the bookmark's row 4 lies past the end, and going to it picks the
    // last row, 1.
    window->UpdateList(); // Card 7, Card 8
    window->GotoCardInd(0);
    Trigger(QStringLiteral("ac_Bookmarks_GoTo_1"));
    EXPECT_EQ(Shown(), QStringLiteral("Card 8")) << "the last card of a shorter list";
    EXPECT_EQ(window->SelectedRows(), QList<int>{1});

    // Low's members are all deleted, so its tab lists no rows. Slot 2 is set on tab 3 with no
    // current row, which the check at the end calls row -1.
    ShowTab(QStringLiteral("Low")); // tab 3: Card 7 and 8 are in no group any more
    Trigger(QStringLiteral("ac_Bookmarks_Set_2"));
    ShowTab(QStringLiteral("all"));
    // As when a file is opened: the tabs let go of the groups before the file's groups change.
    window->DeleteGroupsTabs();
    // With Low deleted and the tabs rebuilt, tab index 3 no longer exists. The tab stays "all",
    // but the selection still moves from row 1 to row 0.
    window->CardFile().DeleteGroup(window->CardFile().Groups->GetGroupbyTitle(QStringLiteral("Low")));
    window->AddGroupsFromCardfile();
    window->GotoCardInd(1);
    Trigger(QStringLiteral("ac_Bookmarks_GoTo_2"));
    EXPECT_EQ(window->SelectedTabCaption(), QStringLiteral("all")) << "a tab that is gone changes nothing";
    EXPECT_EQ(window->SelectedRows(), QList<int>{0}) << "the bookmark's row -1 shows the first card";
}

TEST_F(BookmarkTest, GoBackReturnsToThePreviousCardAndThenForth)
{
    QAction *back = window->Action(QStringLiteral("ac_Bookmark_Back"));
    // With no card shown yet there is no earlier card, so Go Back leaves the panel empty.
    back->trigger();
    EXPECT_EQ(Shown(), QString()) << "nothing shown yet: nothing to go back to";

    window->GotoCardInd(2); // Card 3
    back->trigger();
    EXPECT_EQ(Shown(), QStringLiteral("Card 3")) << "only one card shown: nothing to go back to";
    EXPECT_EQ(window->SelectedRows(), QList<int>{2});

    // Go Back swaps between the last two cards shown: from Card 7 to Card 3, then to Card 7 and
    // back to Card 3 again.
    window->GotoCardInd(6); // Card 7
    back->trigger();
    EXPECT_EQ(Shown(), QStringLiteral("Card 3"));
    back->trigger();
    EXPECT_EQ(Shown(), QStringLiteral("Card 7"));
    back->trigger();
    EXPECT_EQ(Shown(), QStringLiteral("Card 3"));

    // A card chosen in the list by the user counts the same as one reached by a command.
    window->LV()->setCurrentIndex(window->LVModel()->index(4));
    ASSERT_EQ(Shown(), QStringLiteral("Card 5"));
    back->trigger();
    EXPECT_EQ(Shown(), QStringLiteral("Card 3"));

    // Going back also restores the tab the card was seen on: clicking the tab showed its first card.
    ShowTab(QStringLiteral("Even"));
    ASSERT_EQ(Shown(), QStringLiteral("Card 2"));
    back->trigger();
    EXPECT_EQ(StripTab(), QStringLiteral("all"));
    EXPECT_EQ(window->SelectedTabCaption(), QStringLiteral("all"));
    EXPECT_EQ(Shown(), QStringLiteral("Card 3"));
}

TEST_F(BookmarkTest, SelectionKeepingBookmarkRestoresSelectionAndTopRow)
{
    // 112 more cards give a list long enough to scroll. The three-digit padding keeps those titles
    // in numeric order among themselves.
    for (int i = 9; i <= 120; ++i)
        window->CardFile().Cards->AddNewCard(QStringLiteral("Card %1").arg(i, 3, 10, QLatin1Char('0')));
    window->UpdateList();
    // Pending events are delivered before rows are selected and scrolled by index.
    QApplication::processEvents();
    window->GotoCardInd(60);
    QItemSelectionModel *selection = window->LV()->selectionModel();
    // Select adds rows 58 and 65 without moving the current row, so the selection is 58, 60 and 65
    // with row 60 current.
    selection->select(window->LVModel()->index(58), QItemSelectionModel::Select);
    selection->select(window->LVModel()->index(65), QItemSelectionModel::Select);
    window->LV()->scrollTo(window->LVModel()->index(55), QAbstractItemView::PositionAtTop);
    const QList<int> selected = window->SelectedRows();
    ASSERT_EQ(selected, (QList<int>{58, 60, 65}));
    TCard *shown = window->CurrentCard();

    // The caller owns the returned bookmark. iListInd holds the current row, 60, and iListTop the
    // top visible row, 55.
    const std::unique_ptr<tBookmark> bookmark = window->SetBookmark_sel();
    EXPECT_EQ(bookmark->iListInd, 60);
    EXPECT_EQ(bookmark->iListTop, 55);
    window->GotoCardInd(0);
    window->LV()->scrollToTop();

    window->GoToBookmark_sel(bookmark.get());
    EXPECT_EQ(window->SelectedRows(), selected);
    EXPECT_EQ(window->CurrentCard(), shown);
    // indexAt(1, 1) reads the row at the viewport's top edge, which shows that the scroll position
    // was restored to row 55.
    EXPECT_EQ(window->LV()->indexAt(QPoint(1, 1)).row(), 55);
    for (const TCards::Entry &e : window->CardFile().Cards->List())
        EXPECT_FALSE(e.Card->CardOptions.testFlag(tCardOption::NeedSelect)) << "marks are cleared";
}

} // namespace
