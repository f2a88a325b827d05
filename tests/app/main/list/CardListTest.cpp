/*
 * Tests the main window's card list. It covers which rows a tab, filter text and sort order give,
 * how typing in the filter box keeps the list and the shown card in step, navigation, selection
 * across rebuilds and sorts, in-place renaming, the status bar, type-ahead, icons, settings, the
 * pop-up menu, and the model's conformance under Qt's model tester. SetUp builds the window first,
 * then adds the fixture's kCards with their dates and icons and puts three of them in a "Fruit"
 * group, leaving "an apple" and "Café" ungrouped. Tests read the list through the fixture's Rows()
 * and compare it with titles joined by "|". Most tests call UpdateList after changing the tab,
 * filter or cards, because the list changes only when it is rebuilt.
 */
#include "app/main/list/CardListModel.h"
#include "app/main/list/CardListView.h"
#include "app/main/window/Tf_Main.h"
#include "app/oOptions.h"
#include "app/support/MainWindowFixture.h"
#include "model/oCrd.h"
#include "platform/richedit/TRichViewEdit.h"
#include "platform/system/PromptHook.h"
#include "support/SortCards.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

// gtest uses this overload to print QString values, quoted, in failed comparisons. It stays
// outside the anonymous namespace so that lookup through QString's namespace finds it.
void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

using qortest::kCards;
using qortest::tCardSpec;

class CardListTest : public qortest::MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // Title order and upper case follow the locale; the rows below are those of English.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // Showing the window starts a new untitled file, so the cards come after it.
        MakeWindow();
        // With whole words and from-start both off, a filter matches anywhere in a title. The
        // column layout and grid lines start off as well.
        PlainCardListOptions(false);
        tOptions &o = Options();
        o.chb_FilterWholeWords__checked = false;
        o.chb_FilterFromStart__checked = false;
        o.chb_LV_Columns__checked = false;
        o.chb_LV_Gridlines__checked = false;
        // Each fixture card gets its created and modified stamps and its icon, the data the sort
        // orders below rely on.
        for (const tCardSpec &spec : kCards) {
            TCard *card = window->CardFile().Cards->AddNewCard(QString::fromUtf8(spec.Title));
            card->SetCreatedAt(QString::fromLatin1(spec.Created));
            card->SetModifiedAt(QString::fromLatin1(spec.Modified));
            card->SetIconID(spec.Icon);
        }
        // Banana, apple and Cherry pie join the group. The two remaining cards are the ones the
        // "ungrouped" cases list.
        fruit = window->CardFile().Groups->AddNewGroup(QStringLiteral("Fruit"));
        fruit->AddCard(Card("Banana"));
        fruit->AddCard(Card("apple"));
        fruit->AddCard(Card("Cherry pie"));
        ListAllCards();
    }

    void TearDown() override
    {
        window.reset();
        // The default locale is process-wide, so the system locale is put back for later tests.
        QLocale::setDefault(QLocale::system());
        QCoreApplication::processEvents();
        MainWindowFixture::TearDown();
    }

    // Set in SetUp to the group that the tests pass as the "Fruit" tab.
    tCardGroup *fruit = nullptr;
};

QStringList Split(const char *titles)
{
    // SkipEmptyParts turns an empty string into an empty list, so "" in a case means no rows.
    return QString::fromUtf8(titles).split(QLatin1Char('|'), Qt::SkipEmptyParts);
}

} // namespace

TEST_F(CardListTest, RowsFollowTabFilterAndSortOrder)
{
    struct Case
    {
        const char *Tab; // "Fruit" stands for the group's tab
        const char *Filter;
        bool WholeWords;
        bool FromStart;
        // Object name of the sort action to trigger. Afterwards the action must be checked.
        const char *SortAction;
        // Expected titles in list order, joined by "|".
        const char *Rows;
    };
    // With "an" and no options, both "an apple" and "Banana" contain it. From the start or as a
    // whole word, only "an apple" passes, because in Banana the "an" stands inside the word.
    const Case cases[] = {
        {"all", "", false, false, "ac_SortbyTitle", "an apple|apple|Banana|Café|Cherry pie"},
        {"all", "", false, false, "ac_SortByCreated", "Café|an apple|Banana|Cherry pie|apple"},
        {"all", "", false, false, "ac_SortByModified", "apple|Café|Cherry pie|Banana|an apple"},
        {"all", "", false, false, "ac_SortByIcons", "apple|an apple|Cherry pie|Banana|Café"},
        {"Fruit", "", false, false, "ac_SortbyTitle", "apple|Banana|Cherry pie"},
        {"Fruit", "", false, false, "ac_SortByCreated", "Banana|Cherry pie|apple"},
        {"Fruit", "", false, false, "ac_SortByModified", "apple|Cherry pie|Banana"},
        {"ungrouped", "", false, false, "ac_SortbyTitle", "an apple|Café"},
        {"ungrouped", "", false, false, "ac_SortByCreated", "Café|an apple"},
        // A title passes when it contains the text anywhere, in any letter case.
        {"all", "an", false, false, "ac_SortbyTitle", "an apple|Banana"},
        {"all", "an", false, true, "ac_SortbyTitle", "an apple"},
        {"all", "an", true, false, "ac_SortbyTitle", "an apple"},
        {"all", "APPLE", true, false, "ac_SortByModified", "apple|an apple"},
        {"all", "apple", true, true, "ac_SortbyTitle", "apple"},
        {"Fruit", "PLE", false, false, "ac_SortbyTitle", "apple"},
        {"ungrouped", "an", false, false, "ac_SortByCreated", "an apple"},
        // Upper case by the locale's rules: the accented letter matches its other case.
        {"all", "café", false, false, "ac_SortbyTitle", "Café"},
        {"all", "É", false, false, "ac_SortbyTitle", "Café"},
        {"all", "zzz", false, false, "ac_SortByIcons", ""},
        // A tab that is neither a group nor a special tab lets no card pass.
        {"gone", "", false, false, "ac_SortbyTitle", ""},
    };
    for (const Case &c : cases) {
        const QString tab = QString::fromLatin1(c.Tab);
        // Only the "Fruit" tab gets a group pointer; every other tab name is passed with nullptr.
        window->SetSelectedTab(tab, tab == QLatin1String("Fruit") ? fruit : nullptr);
        window->SetFilterText(QString::fromUtf8(c.Filter));
        Options().chb_FilterWholeWords__checked = c.WholeWords;
        Options().chb_FilterFromStart__checked = c.FromStart;
        // The sort action is triggered for every case. UpdateList then rebuilds the rows from the
        // tab, filter and options just set.
        Trigger(c.SortAction);
        window->UpdateList();
        const std::string what = std::string(c.Tab) + " / " + c.Filter + " / " + c.SortAction;
        EXPECT_EQ(Rows(), Split(c.Rows)) << what;
        // The window's list of visible cards must hold as many entries as the view shows rows.
        EXPECT_EQ(window->VisibleCards().Count(), Rows().size()) << what;
        EXPECT_TRUE(window->Action(QString::fromLatin1(c.SortAction))->isChecked()) << what;
    }
}

// The list sorts titles without regard to case in the C locale of LANG=C too (its collator takes no case
// option), as in English and German.
TEST_F(CardListTest, TitlesSortWithoutRegardToCaseInTheCLocaleToo)
{
    // "Zürich" must sort after "Cherry pie" in each locale tried.
    window->CardFile().Cards->AddNewCard(QStringLiteral("Z\u00fcrich"));
    window->SetSelectedTab(QStringLiteral("all"), nullptr);
    for (const QLocale &locale : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates),
                                  QLocale(QLocale::German, QLocale::Germany)}) {
        QLocale::setDefault(locale);
        // Sorting by date first makes the title sort a real change of order in each locale.
        Trigger("ac_SortByCreated");
        Trigger("ac_SortbyTitle");
        window->UpdateList();
        EXPECT_EQ(Rows(), Split("an apple|apple|Banana|Caf\u00e9|Cherry pie|Z\u00fcrich"))
            << locale.name().toStdString();
    }
}

// Typing in the filter box rebuilds the list from the rebuild before; whatever happens between two keys
// (a card renamed, added or deleted, another tab, a group that gains a card) shows as a fresh rebuild shows
// it.
TEST_F(CardListTest, KeyAfterKeyTheListFollowsTheTextAndEveryChangeBetweenKeys)
{
    QLineEdit *box = window->e_Filter();
    struct Step
    {
        const char *What;
        std::function<void()> Do;
        const char *Rows;
    };
    // "a" keeps the four titles that contain an a, and "n" makes "an", which "an apple" and
    // "Banana" keep. After the rename, "PIE" shortened to "PI" matches nothing, because "Cherry
    // tart" no longer holds it. With Apricot added, "ap" gives three rows, and "app" after apple
    // is deleted leaves "an apple". In the Fruit tab, "app" matches nothing until "an apple" joins
    // and Backspace makes the filter "ap".
    const Step steps[] = {
        {"type a", [&] { QTest::keyClicks(box, QStringLiteral("a")); }, "an apple|apple|Banana|Café"},
        {"type n", [&] { QTest::keyClicks(box, QStringLiteral("n")); }, "an apple|Banana"},
        {"delete a character", [&] { QTest::keyClick(box, Qt::Key_Backspace); },
         "an apple|apple|Banana|Café"},
        {"paste a new text",
         [&] {
             box->selectAll();
             box->insert(QStringLiteral("PIE"));
         },
         "Cherry pie"},
        {"rename, then delete a character",
         [&] {
             Card("Cherry pie")->SetTitle(QStringLiteral("Cherry tart"));
             QTest::keyClick(box, Qt::Key_Backspace);
         },
         ""},
        {"empty the box", [&] { box->clear(); }, "an apple|apple|Banana|Café|Cherry tart"},
        {"add a card, then type",
         [&] {
             window->CardFile().Cards->AddNewCard(QStringLiteral("Apricot"));
             QTest::keyClicks(box, QStringLiteral("ap"));
         },
         "an apple|apple|Apricot"},
        {"delete a card, then type",
         [&] {
             window->CardFile().Cards->DeleteCard(Card("apple"));
             QTest::keyClicks(box, QStringLiteral("p"));
         },
         "an apple"},
        {"another tab",
         [&] {
             window->SetSelectedTab(QStringLiteral("Fruit"), fruit);
             window->UpdateList();
         },
         ""},
        {"a card joins the group, then delete a character",
         [&] {
             fruit->AddCard(Card("an apple"));
             QTest::keyClick(box, Qt::Key_Backspace);
         },
         "an apple"},
        {"a character no title list holds", [&] { box->insert(QString(QChar(0xFFFF))); }, ""},
        {"delete it again", [&] { QTest::keyClick(box, Qt::Key_Backspace); }, "an apple"},
    };
    for (const Step &step : steps) {
        // Each step changes the box or the cards and relies on the filter box's own rebuild; only
        // the tab change calls UpdateList.
        step.Do();
        ASSERT_EQ(Rows(), Split(step.Rows)) << step.What;
        const TCards &visible = window->VisibleCards();
        ASSERT_EQ(visible.Count(), Rows().size()) << step.What;
        // Each row's card must be the visible list's card at the same index, and the stored UID of
        // that entry must match the card's own.
        for (int i = 0; i < visible.Count(); ++i) {
            EXPECT_EQ(visible.GetCard(i), window->GetCardFromList(i)) << step.What;
            EXPECT_EQ(visible.EntryUID(i), visible.GetCard(i)->UID()) << step.What;
        }
        const TCard *shown = window->CurrentCard();
        // An empty list must leave no card shown. Otherwise the shown card must be one of the
        // rows.
        if (Rows().isEmpty())
            EXPECT_EQ(shown, nullptr) << step.What;
        else
            EXPECT_TRUE(shown && Rows().contains(shown->Title())) << step.What;
    }
}

TEST_F(CardListTest, FilterKeysThatKeepTheShownCardLeaveTheEditorAsItIs)
{
    // Clicking row 0 shows "an apple". Typing into its editor then leaves the text "x y" with the
    // caret at 3, the state the steps watch.
    QTest::mouseClick(window->LV()->viewport(), Qt::LeftButton, {},
                      window->LV()->visualRect(window->LVModel()->index(0)).center());
    ASSERT_EQ(window->CurrentCard(), Card("an apple"));
    TRichViewEdit *editor = window->RV();
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::keyClicks(editor, QStringLiteral("x y"));
    ASSERT_EQ(editor->toPlainText(), QStringLiteral("x y"));
    ASSERT_EQ(editor->textCursor().position(), 3);

    QLineEdit *box = window->e_Filter();
    struct Step
    {
        const char *Keys; // typed into the filter box; empty for a Backspace
        const char *Shown;
        const char *Text; // the editor's text
        int Caret;
    };
    // "a" and "ap" keep "an apple" on the selected row, so the caret stays at 3. "apz" empties the
    // list. Backspace brings the card back, loaded again with the typed text kept but the caret at
    // 0, and the later Backspaces keep it so. "B" leaves only Banana, a card with no text.
    const Step steps[] = {
        {"a", "an apple", "x y", 3}, // the card stays on the selected row: not loaded again
        {"p", "an apple", "x y", 3}, {"z", nullptr, "", 0},
        {"", "an apple", "x y", 0}, // shown anew: loaded with the edit it was given
        {"", "an apple", "x y", 0},  {"", "an apple", "x y", 0},
        {"B", "Banana", "", 0}, // another card on the selected row
    };
    for (const Step &step : steps) {
        if (*step.Keys)
            QTest::keyClicks(box, QString::fromLatin1(step.Keys));
        else
            QTest::keyClick(box, Qt::Key_Backspace);
        // The box text labels each failure.
        const QString what = box->text();
        EXPECT_EQ(window->CurrentCard(), step.Shown ? Card(step.Shown) : nullptr) << what.toStdString();
        // With no card shown, the editor's contents are not checked.
        if (step.Shown) {
            EXPECT_EQ(editor->toPlainText(), QString::fromLatin1(step.Text)) << what.toStdString();
            EXPECT_EQ(editor->textCursor().position(), step.Caret) << what.toStdString();
        }
    }
    // A title changed between keys reaches the header of the card the editor keeps.
    Card("Banana")->SetTitle(QStringLiteral("Bananas"));
    // "Ba" keeps "Bananas" as the only row, so the editor keeps that card while its header picks
    // up the new title.
    QTest::keyClicks(box, QStringLiteral("a"));
    EXPECT_EQ(window->CurrentCard(), Card("Bananas"));
    EXPECT_EQ(window->RV_Header()->toPlainText(), QStringLiteral("Bananas"));
}

TEST_F(CardListTest, UngroupedTabLosesACardOnceItJoinsAGroup)
{
    // Before the join, both ungrouped cards are listed.
    window->SetSelectedTab(QStringLiteral("ungrouped"), nullptr);
    window->UpdateList();
    EXPECT_EQ(Rows(), Split("an apple|Café"));
    fruit->AddCard(Card("Café"));
    EXPECT_EQ(Rows(), Split("an apple|Café")) << "the list changes only when it is rebuilt";
    // Only the rebuild drops the card that has joined the group.
    window->UpdateList();
    EXPECT_EQ(Rows(), Split("an apple"));
}

TEST_F(CardListTest, NavigationMovesTheSelectionAndShowsTheCard)
{
    // Rows by title: an apple, apple, Banana, Café, Cherry pie.
    struct Case
    {
        const char *Name;
        QList<int> Before; // selected rows; empty for none
        const char *Action;
        int After;
    };
    // From rows 1 and 3, Next starts at row 1 and lands on 2. On the last row it stays at 4, and
    // with nothing selected it goes to row 0.
    const Case cases[] = {
        {"First", {3}, "ac_Navigation_First", 0},
        {"Last", {1}, "ac_Navigation_Last", 4},
        {"Next", {1}, "ac_Navigation_Next", 2},
        {"Previous", {3}, "ac_Navigation_Previous", 2},
        {"Next without a selection goes to the first row", {}, "ac_Navigation_Next", 0},
        {"Next from several rows starts at the first selected", {1, 3}, "ac_Navigation_Next", 2},
        {"Next on the last row stays there", {4}, "ac_Navigation_Next", 4},
    };
    for (const Case &c : cases) {
        // Each case sets its own starting selection.
        if (c.Before.isEmpty())
            window->LV()->selectionModel()->clearSelection();
        else
            SelectRows(c.Before);
        Trigger(c.Action);
        // After each move exactly one row is selected, and that row is also the view's current row
        // and the shown card's row.
        EXPECT_EQ(window->SelectedRows(), QList<int>{c.After}) << c.Name;
        EXPECT_EQ(window->CurrentCard(), window->GetCardFromList(c.After)) << c.Name;
        EXPECT_EQ(window->LV()->currentIndex().row(), c.After) << c.Name;
    }
}

TEST_F(CardListTest, PreviousAndNextAreEnabledByTheSelectedRow)
{
    QAction *previous = window->Action(QStringLiteral("ac_Navigation_Previous"));
    QAction *next = window->Action(QStringLiteral("ac_Navigation_Next"));
    window->LV()->selectionModel()->clearSelection();
    // Recomputes the action states for the cleared selection.
    window->SetNavigationActions();
    EXPECT_FALSE(previous->isEnabled());
    EXPECT_TRUE(next->isEnabled()) << "with no row selected Next leads to the first row";
    // Row 0 disables only Previous, row 4 disables only Next, and row 2 disables neither. First
    // and Last must be enabled at the end.
    window->GotoCardInd(0);
    EXPECT_FALSE(previous->isEnabled());
    EXPECT_TRUE(next->isEnabled());
    window->GotoCardInd(2);
    EXPECT_TRUE(previous->isEnabled());
    EXPECT_TRUE(next->isEnabled());
    window->GotoCardInd(4);
    EXPECT_TRUE(previous->isEnabled());
    EXPECT_FALSE(next->isEnabled());
    EXPECT_TRUE(window->Action(QStringLiteral("ac_Navigation_First"))->isEnabled());
    EXPECT_TRUE(window->Action(QStringLiteral("ac_Navigation_Last"))->isEnabled());

    // Selecting with the keyboard updates them too.
    window->LV()->setFocus();
    // From row 4, the Up key moves to row 3, which enables Next again.
    QTest::keyClick(window->LV(), Qt::Key_Up);
    EXPECT_EQ(window->SelectedRows(), QList<int>{3});
    EXPECT_TRUE(next->isEnabled());
}

TEST_F(CardListTest, GotoClampsAndFindsTitlesExactly)
{
    struct Case
    {
        const char *Name;
        std::function<bool()> Go;
        bool Answer;
        int Row;
    };
    // An index past the end clamps to row 4 and a negative one clamps to row 0, and both answer
    // false. A title must match exactly, including case. A failed title or card lookup answers
    // false and leaves row 0 selected.
    const Case cases[] = {
        {"index past the end", [this] { return window->GotoCardInd(10); }, false, 4},
        {"negative index", [this] { return window->GotoCardInd(-5); }, false, 0},
        {"index in range", [this] { return window->GotoCardInd(3); }, true, 3},
        {"title found", [this] { return window->GoToCardByTitle(QStringLiteral("Banana")); }, true, 2},
        {"title in other case", [this] { return window->GoToCardByTitle(QStringLiteral("banana")); }, false,
         0},
        {"missing title", [this] { return window->GoToCardByTitle(QStringLiteral("Nothing")); }, false, 0},
        {"card", [this] { return window->GotoCard(Card("Café")); }, true, 3},
        {"card not in the list", [this] { return window->GotoCard(nullptr); }, false, 0},
    };
    for (const Case &c : cases) {
        // Every case starts from row 1, so the selected row afterwards shows where the lookup
        // went.
        window->GotoCardInd(1);
        EXPECT_EQ(c.Go(), c.Answer) << c.Name;
        EXPECT_EQ(window->SelectedRows(), QList<int>{c.Row}) << c.Name;
        EXPECT_EQ(window->CurrentCard(), window->GetCardFromList(c.Row)) << c.Name;
    }
    // Rows 5 and -1 lie outside the five rows and give no card.
    EXPECT_EQ(window->GetCardFromList(5), nullptr);
    EXPECT_EQ(window->GetCardFromList(-1), nullptr);

    // Of two cards with the same title the first row wins.
    window->CardFile()
        .Cards->AddNewCard(QStringLiteral("Banana"))
        ->SetCreatedAt(QStringLiteral("2000.01.01 00:00:00:000"));
    // After the rebuild the two Bananas stand at rows 2 and 3. The lookup must take row 2, and the
    // created stamp shows that it is the card added here.
    window->UpdateList();
    ASSERT_EQ(Rows(), Split("an apple|apple|Banana|Banana|Café|Cherry pie"));
    EXPECT_TRUE(window->GoToCardByTitle(QStringLiteral("Banana")));
    EXPECT_EQ(window->SelectedRows(), QList<int>{2});
    EXPECT_EQ(window->CurrentCard()->CreatedAt(), QStringLiteral("2000.01.01 00:00:00:000"));

    // An empty list selects nothing and forgets the shown card.
    window->SetFilterText(QStringLiteral("zzz"));
    window->UpdateList();
    // On an empty list even index 0 fails.
    EXPECT_FALSE(window->GotoCardInd(0));
    EXPECT_EQ(window->CurrentCard(), nullptr);
}

TEST_F(CardListTest, RenamingInPlaceChangesTheCardAndMarksTheFileModified)
{
    window->GotoCardInd(2);
    TCard *banana = Card("Banana");
    ASSERT_EQ(window->CurrentCard(), banana);
    QSignalSpy modified(window.get(), &Tf_Main::ModifiedChanged);

    // Opens the view's in-place editor on the current row, a QLineEdit child of the viewport.
    window->LV()->edit(window->LV()->currentIndex());
    auto *editor = window->LV()->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->text(), QStringLiteral("Banana"));
    // Selecting all first makes the typed text replace "Banana" rather than add to it.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Zucchini & co"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits after the editor has seen the key.
    QCoreApplication::processEvents();

    EXPECT_EQ(banana->Title(), QStringLiteral("Zucchini & co"));
    EXPECT_TRUE(window->Modified());
    // Exactly one ModifiedChanged signal must come from the rename.
    EXPECT_EQ(modified.count(), 1);
    // The list is rebuilt in title order and the renamed card stays selected and shown.
    EXPECT_EQ(Rows(), Split("an apple|apple|Café|Cherry pie|Zucchini & co"));
    EXPECT_EQ(window->SelectedRows(), QList<int>{4});
    EXPECT_EQ(window->CurrentCard(), banana);
    // Deferred deletes are flushed so that the closed editor's deleteLater has run before the
    // check that it is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window->LV()->viewport()->findChild<QLineEdit *>(), nullptr) << "the editor is closed";

    // Escape leaves the card alone.
    window->LV()->edit(window->LV()->currentIndex());
    editor = window->LV()->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("ignored"));
    QTest::keyClick(editor, Qt::Key_Escape);
    QCoreApplication::processEvents();
    // The title keeps the value from the committed rename.
    EXPECT_EQ(banana->Title(), QStringLiteral("Zucchini & co"));
}

TEST_F(CardListTest, SelectionStaysOnItsRowsAcrossARebuild)
{
    // Rows 1 and 2 hold apple and Banana, and apple, the first of them, is the card shown.
    SelectRows({1, 2});
    EXPECT_EQ(window->CurrentCard(), Card("apple"));
    // Rows 1 and 2 remain: row 1 shows the same card, row 2 another one.
    window->SetFilterText(QStringLiteral("e"));
    window->UpdateList();
    ASSERT_EQ(Rows(), Split("an apple|apple|Cherry pie"));
    EXPECT_EQ(window->SelectedRows(), (QList<int>{1, 2}));
    EXPECT_EQ(window->GetCurrentCard(), Card("apple"));
    EXPECT_EQ(window->StatusBarText(2), QString()) << "single-text mode until a file is opened";

    // Shorter list: the selection on rows that are gone goes with them.
    window->SetFilterText(QStringLiteral("pie"));
    window->UpdateList();
    ASSERT_EQ(Rows(), Split("Cherry pie"));
    EXPECT_TRUE(window->SelectedRows().isEmpty());
    EXPECT_EQ(window->CurrentCard(), nullptr);

    // The selected row shows whatever card the rebuild put there.
    window->SetFilterText(QString());
    window->UpdateList();
    // Row 0 holds "an apple" before the filter. After filtering by "B" it holds Banana, and the
    // still-selected row shows that card.
    window->GotoCardInd(0);
    window->SetFilterText(QStringLiteral("B"));
    window->UpdateList();
    ASSERT_EQ(Rows(), Split("Banana"));
    EXPECT_EQ(window->SelectedRows(), QList<int>{0});
    EXPECT_EQ(window->CurrentCard(), Card("Banana"));
}

TEST_F(CardListTest, SortingKeepsTheSelectedCards)
{
    window->GotoCardInd(3); // Café, then apple added to the selection
    QItemSelectionModel *selection = window->LV()->selectionModel();
    // Adds row 1 without clearing the selection, so rows 1 and 3 are selected while Café stays the
    // shown card.
    selection->select(window->LVModel()->index(1), QItemSelectionModel::Select);
    ASSERT_EQ(window->SelectedRows(), (QList<int>{1, 3}));
    TCard *shown = window->CurrentCard();
    ASSERT_EQ(shown, Card("Café"));

    Trigger("ac_SortByCreated"); // Café, an apple, Banana, Cherry pie, apple
    EXPECT_EQ(Rows(), Split("Café|an apple|Banana|Cherry pie|apple"));
    // The selection follows the cards to their new rows, Café to 0 and apple to 4, and the current
    // row follows the shown card.
    EXPECT_EQ(window->SelectedRows(), (QList<int>{0, 4}));
    EXPECT_EQ(window->CurrentCard(), shown);
    EXPECT_EQ(window->LV()->currentIndex().row(), 0);
    // After the sort, no card may still carry the NeedSelect flag.
    for (const TCards::Entry &e : window->CardFile().Cards->List())
        EXPECT_FALSE(e.Card->CardOptions.testFlag(tCardOption::NeedSelect)) << "marks are cleared";
}

TEST_F(CardListTest, SelectAllAndTheSelectionDependentState)
{
    QAction *selectAll = window->Action(QStringLiteral("ac_Card_SelectAll"));
    EXPECT_EQ(selectAll->shortcut(), QKeySequence(QStringLiteral("Ctrl+A")));
    window->LV()->selectionModel()->clearSelection();
    EXPECT_FALSE(selectAll->isEnabled()) << "disabled while no row is selected";

    window->GotoCardInd(2);
    EXPECT_TRUE(selectAll->isEnabled());
    TCard *shown = window->CurrentCard();
    // Selecting all must keep the shown card, and the bulk-update state must be over when it
    // returns.
    selectAll->trigger();
    EXPECT_EQ(window->SelectedRows(), (QList<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(window->CurrentCard(), shown) << "no card is shown anew";
    EXPECT_FALSE(window->LV_Updating());

    // The panels are switched on explicitly because no file has been opened in this fixture.
    window->ShowStatusBarPanels();
    window->UpdateStatusBar();
    // Panels 0 to 4 hold the total, filtered and selected counts, then the created and modified
    // stamps.
    EXPECT_EQ(window->StatusBarText(0), QStringLiteral("Total: 5"));
    EXPECT_EQ(window->StatusBarText(1), QStringLiteral("Filtered: 5"));
    EXPECT_EQ(window->StatusBarText(2), QStringLiteral("Selected: 5"));
    EXPECT_EQ(window->StatusBarText(3), QStringLiteral("Created: 2020.01.01 10:00")); // row 0: an apple
    EXPECT_EQ(window->StatusBarText(4), QStringLiteral("Modified: 2023.06.01 10:00"));

    window->SetFilterText(QStringLiteral("zzz"));
    window->UpdateList();
    // With an empty list the counts drop to zero, the created panel goes blank, and select all is
    // disabled again.
    EXPECT_EQ(window->StatusBarText(1), QStringLiteral("Filtered: 0"));
    EXPECT_EQ(window->StatusBarText(2), QStringLiteral("Selected: 0"));
    EXPECT_EQ(window->StatusBarText(3), QString());
    EXPECT_FALSE(selectAll->isEnabled());
}

TEST_F(CardListTest, StatusBarStartsWithNoFileOpened)
{
    // Until the panels are shown, panel 0 holds the no-file text. Showing them brings the card
    // count.
    EXPECT_EQ(window->StatusBarText(0), QStringLiteral("No File Opened"));
    window->ShowStatusBarPanels();
    EXPECT_EQ(window->StatusBarText(0), QStringLiteral("Total: 5"));
}

// An untitled file the user works in is a file open: its panels show from the first change on.
TEST_F(CardListTest, StatusBarShowsAnUntitledFileOnceItIsEdited)
{
    ASSERT_EQ(window->StatusBarText(0), QStringLiteral("No File Opened"));
    // Adding a card counts as working in the untitled file, so the panels come on with six cards.
    window->AddNewCard(QStringLiteral("Fresh"));
    EXPECT_EQ(window->StatusBarText(0), QStringLiteral("Total: 6"));
}

TEST_F(CardListTest, TypeAheadFindsTitlePrefixes)
{
    // Rows: an apple, apple, Banana, Café, Cherry pie.
    struct Case
    {
        const char *Text;
        int Start;
        bool Wrap;
        int Found;
    };
    // The search includes the start row and matches title prefixes. "A" from row 1 finds "apple"
    // at 1, and "AP" from row 0 passes "an apple" to find row 1. "a" from row 2 finds nothing in
    // rows 2 to 4 and wraps to row 0 only when Wrap is set. Starts of 5 and -1 lie outside the
    // list and find nothing even with wrapping.
    const Case cases[] = {
        {"a", 0, true, 0},     {"A", 1, true, 1},  {"AP", 0, true, 1},  {"a", 2, true, 0},
        {"a", 2, false, -1},   {"ch", 0, true, 4}, {"caf", 4, true, 3}, {"xyz", 0, true, -1},
        {"CAFÉ", 0, true, -1}, // only ASCII letters change case: é never matches É
        {"café", 0, true, 3},  {"b", 5, true, -1}, {"b", -1, true, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(window->LVDataFind(QString::fromUtf8(c.Text), c.Start, c.Wrap), c.Found)
            << c.Text << " from " << c.Start << (c.Wrap ? " wrapping" : "");

    // Typing into the list selects the row and shows its card.
    window->GotoCardInd(0);
    window->LV()->setFocus();
    // Keys typed into the list run the same search, so "ch" selects "Cherry pie" at row 4 and
    // shows it.
    QTest::keyClicks(window->LV(), QStringLiteral("ch"));
    EXPECT_EQ(window->SelectedRows(), QList<int>{4});
    EXPECT_EQ(window->CurrentCard(), Card("Cherry pie"));
}

TEST_F(CardListTest, KeysAndClicksOfTheList)
{
    tCardListView *lv = window->LV();
    lv->setFocus();
    window->GotoCardInd(2);
    // Ctrl+End and Ctrl+Home jump to the last and the first row and show the card there.
    QTest::keyClick(lv, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(window->SelectedRows(), QList<int>{4});
    QTest::keyClick(lv, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(window->SelectedRows(), QList<int>{0});
    EXPECT_EQ(window->CurrentCard(), window->GetCardFromList(0));

    // A click on empty space below the rows selects the shown card's row again.
    window->GotoCardInd(3);
    const QRect last = lv->visualRect(window->LVModel()->index(4));
    // A point 20 pixels below the last row, asserted to lie inside the viewport, so the click
    // lands on empty space.
    const QPoint below(last.center().x(), last.bottom() + 20);
    ASSERT_LT(below.y(), lv->viewport()->height());
    QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, below);
    EXPECT_EQ(window->SelectedRows(), QList<int>{3});
    EXPECT_EQ(window->CurrentCard(), Card("Café"));

    // A click on a row shows its card.
    QTest::mouseClick(lv->viewport(), Qt::LeftButton, {},
                      lv->visualRect(window->LVModel()->index(1)).center());
    EXPECT_EQ(window->SelectedRows(), QList<int>{1});
    EXPECT_EQ(window->CurrentCard(), Card("apple"));
    // LastListIndex records the row that was clicked.
    EXPECT_EQ(window->LastListIndex(), 1);
}

TEST_F(CardListTest, RowsShowIconsAndTheDefaultIcon)
{
    tCardListModel *model = window->LVModel();
    const int apple = 1;  // icon -1
    const int banana = 2; // icon 2
    // A card with its own icon shows nothing until icons are switched on, while apple with icon -1
    // still shows none.
    EXPECT_TRUE(model->data(model->index(banana), Qt::DecorationRole).isNull()) << "icons hidden by default";
    model->SetShowIcons(true);
    EXPECT_FALSE(model->data(model->index(banana), Qt::DecorationRole).isNull());
    EXPECT_TRUE(model->data(model->index(apple), Qt::DecorationRole).isNull());
    // The default icon is applied to cards without their own, but only after a rebuild.
    Options().DefaultCardIcon = 5;
    window->UpdateList();
    EXPECT_FALSE(model->data(model->index(apple), Qt::DecorationRole).isNull());
    EXPECT_GE(model->IconCount(), 10);
    // CardRole carries the row's TCard pointer as a quintptr.
    EXPECT_EQ(reinterpret_cast<TCard *>(
                  model->data(model->index(apple), tCardListModel::CardRole).value<quintptr>()),
              Card("apple"));
}

TEST_F(CardListTest, SettingsGoToTheListAndComeBack)
{
    tOptions &o = Options();
    // Sort index 2 is the modified-date order, as the checked action confirms.
    o.cb_SortCards__ItemIndex = 2;
    o.chb_LV_Gridlines__checked = true;
    o.chb_LV_Columns__checked = true;
    o.ac_Card_ShowIcons__checked = true;
    o.LV__Color = tOptions::clInfoBk;
    // SetToForm applies the options to the window, and GetFromForm later reads the window's state
    // back into them.
    window->SetToForm(true);
    EXPECT_TRUE(window->Action(QStringLiteral("ac_SortByModified"))->isChecked());
    EXPECT_EQ(window->VisibleCards().SortBy(), 2);
    EXPECT_EQ(Rows(), Split("apple|Café|Cherry pie|Banana|an apple"));
    EXPECT_TRUE(window->LV()->GridLines());
    EXPECT_TRUE(window->LV()->ColumnLayout());
    EXPECT_TRUE(window->LVModel()->ShowIcons());

    Trigger("ac_SortByIcons");
    window->LV()->SetColumnLayout(false);
    window->GetFromForm();
    // Sorting by icons is index 3. The column layout switched off on the view comes back false,
    // and the other options keep the values set above.
    EXPECT_EQ(o.cb_SortCards__ItemIndex, 3);
    EXPECT_FALSE(o.chb_LV_Columns__checked);
    EXPECT_TRUE(o.chb_LV_Gridlines__checked);
    EXPECT_TRUE(o.ac_Card_ShowIcons__checked);
    EXPECT_EQ(o.LV__Color, tOptions::clInfoBk) << "a system colour is kept as it was read";
}

// The list's pop-up menu is empty until it first pops up: a right-click on a row brings it with the list's
// own entries and then those the groups, the bookmarks and the card clipboard put into it.
TEST_F(CardListTest, ThePopUpMenuGetsItsEntriesAsItFirstPopsUp)
{
    auto *popup = window->findChild<QMenu *>(QStringLiteral("pm_LV"));
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->actions().isEmpty()) << "filled before it popped up";

    QAbstractItemView *view = window->LV();
    const QPoint at = view->visualRect(view->model()->index(0, 0)).center();
    // QTest's right click produces no context-menu event, so one is sent to the viewport
    // explicitly at the same point.
    QTest::mouseClick(view->viewport(), Qt::RightButton, {}, at);
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &click);
    ASSERT_TRUE(popup->isVisible());
    QStringList entries;
    for (const QAction *entry : popup->actions())
        entries << (entry->isSeparator() ? QStringLiteral("-")
                    : entry->menu()      ? entry->menu()->objectName()
                                         : entry->objectName());
    EXPECT_EQ(
        entries.join(u' '),
        QStringLiteral("mi_Sort - ac_Card_SelectAll - ac_CustomizeList - mi_Card_AssignToGroup "
                       "ac_Card_RemoveFromGroup - mi_Bookmarks_Set mi_Bookmarks_GoTo ac_Bookmark_Back - "
                       "ac_Card_Copy ac_Card_Cut ac_Card_Paste"));
    QTest::keyClick(popup, Qt::Key_Escape);
    EXPECT_FALSE(popup->isVisible());
    // The window's pm_LV accessor returns this same menu.
    EXPECT_EQ(window->pm_LV(), popup);
    EXPECT_EQ(popup->actions().size(), entries.size()) << "each entry once";
}

TEST_F(CardListTest, SortMenuAndNavigationMenuHoldTheActions)
{
    QMenu *popup = window->pm_LV();
    ASSERT_NE(popup, nullptr);
    auto *sortMenu = popup->findChild<QMenu *>(QStringLiteral("mi_Sort"));
    ASSERT_NE(sortMenu, nullptr);
    EXPECT_EQ(sortMenu->title(), QStringLiteral("Sort by"));
    QStringList names;
    for (const QAction *a : sortMenu->actions())
        names.append(a->objectName());
    // The sort submenu holds the four sort actions in this order.
    EXPECT_EQ(names, Split("ac_SortbyTitle|ac_SortByCreated|ac_SortByModified|ac_SortByIcons"));
    EXPECT_TRUE(window->UnknownActionNames().isEmpty())
        << window->UnknownActionNames().join(' ').toStdString();
    EXPECT_EQ(window->Action(QStringLiteral("ac_Navigation_First"))->toolTip(),
              QStringLiteral("Go to First Card"));
}

TEST_F(CardListTest, ACardDestroyedUnderTheListGivesAnEmptyRowUntilTheRebuild)
{
    // Row 4 is Cherry pie. The shown card is cleared before Café is deleted.
    window->GotoCardInd(4);
    window->SetCurrentCard(nullptr);
    window->CardFile().Cards->DeleteCard(Card("Café"));
    tCardListModel *model = window->LVModel();
    // The model keeps its five rows. The last row reads empty and maps to no card until UpdateList
    // drops the deleted card.
    ASSERT_EQ(model->rowCount(), 5);
    EXPECT_EQ(model->data(model->index(4), Qt::DisplayRole), QVariant());
    EXPECT_EQ(window->GetCardFromList(4), nullptr);
    window->UpdateList();
    EXPECT_EQ(Rows(), Split("an apple|apple|Banana|Cherry pie"));
}

TEST_F(CardListTest, ModelPassesTheItemModelTester)
{
    QStringList failures;
    // A captureless lambda converts to a QtMessageHandler function pointer, so the failure list is
    // reached through this static pointer.
    static QStringList *sink = nullptr;
    sink = &failures;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &m) {
            // In Warning mode the tester reports through warnings; only messages containing "FAIL"
            // are kept.
            if (m.contains(QLatin1String("FAIL")))
                sink->append(m);
        });
    {
        // The tester watches the model for the whole block: rebuilds under several filters, a
        // sort, icons switched on, and the row count set to zero. The block ends before the old
        // handler is restored.
        QAbstractItemModelTester tester(window->LVModel(),
                                        QAbstractItemModelTester::FailureReportingMode::Warning);
        const char *filters[] = {"", "a", "zzz", "", "pie", "e"};
        for (const char *filter : filters) {
            window->SetFilterText(QString::fromLatin1(filter));
            window->UpdateList();
            window->GotoCardInd(1);
        }
        Trigger("ac_SortByCreated");
        window->LVModel()->SetShowIcons(true);
        window->LVModel()->SetRowCount(0);
        window->UpdateList();
    }
    qInstallMessageHandler(previous);
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
}

TEST_F(CardListTest, MarkedCardsAreSelectedAndUnmarkedQuietly)
{
    window->GotoCardInd(0); // an apple, stays selected
    TCard *shown = window->CurrentCard();
    Card("Banana")->CardOptions |= tCardOption::NeedSelect;
    Card("Cherry pie")->CardOptions |= tCardOption::NeedSelect;
    Card("Café")->CardOptions |= tCardOption::NeedSelect;
    // The marked cards at rows 2, 3 and 4 join row 0 in the selection, the shown card stays, and
    // every mark is cleared.
    window->SelectMarkedCards();
    EXPECT_EQ(window->SelectedRows(), (QList<int>{0, 2, 3, 4}));
    EXPECT_EQ(window->CurrentCard(), shown) << "selecting in bulk shows no card";
    EXPECT_FALSE(window->LV_Updating());
    for (const TCards::Entry &e : window->CardFile().Cards->List())
        EXPECT_FALSE(e.Card->CardOptions.testFlag(tCardOption::NeedSelect)) << e.Card->Title().toStdString();

    // While a bulk change runs, a change of the current row shows nothing either.
    window->LV_BeginUpdate();
    // Between LV_BeginUpdate and LV_EndUpdate a new current row leaves the shown card alone. After
    // the end, moving to row 2 shows Banana.
    window->LV()->selectionModel()->setCurrentIndex(window->LVModel()->index(1),
                                                    QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(window->CurrentCard(), shown);
    window->LV_EndUpdate();
    window->LV()->selectionModel()->setCurrentIndex(window->LVModel()->index(2),
                                                    QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(window->CurrentCard(), Card("Banana"));
}

TEST_F(CardListTest, ColumnLayoutFlowsTitlesIntoColumns)
{
    // Adds 200 cards titled "Card 000" to "Card 199", zero-padded to three digits, so that one row
    // per card runs past the bottom of the viewport.
    for (int i = 0; i < 200; ++i)
        window->CardFile().Cards->AddNewCard(QStringLiteral("Card %1").arg(i, 3, 10, QLatin1Char('0')));
    window->UpdateList();
    tCardListView *lv = window->LV();
    const QModelIndex last = window->LVModel()->index(window->LVModel()->rowCount() - 1);
    // Without the column layout, the first two rows share a left edge and the last row lies below
    // the viewport.
    lv->SetColumnLayout(false);
    EXPECT_EQ(lv->visualRect(window->LVModel()->index(0)).left(),
              lv->visualRect(window->LVModel()->index(1)).left());
    EXPECT_GT(lv->visualRect(last).top(), lv->viewport()->height()) << "one row per card runs downward";
    lv->SetColumnLayout(true);
    // With the column layout, the last title stands to the right of the first and fits within the
    // viewport's height.
    EXPECT_GT(lv->visualRect(last).left(), lv->visualRect(window->LVModel()->index(0)).left())
        << "later titles stand in later columns";
    EXPECT_LE(lv->visualRect(last).bottom(), lv->viewport()->height());
}
