/*
 * Tests the card finder that runs find-next, replace and replace-all across several cards, first
 * on a deck of plain strings and then through the main window's Find and Replace dialogs.
 * tCardDeck plays the main window: one editor shows one card at a time, and moving to another card
 * first stores the editor's text back. Its Walk gives the finder four callbacks: one returns the
 * editor, one goes to the first card, one goes to the next and one reports completion. Each test
 * then reads the outcome from the current card, the completion count and the stored texts.
 */
#include "app/dialogs/TFindReplaceDialog.h"
#include "app/main/editor/EditorCardFinder.h"
#include "app/main/window/Tf_Main.h"
#include "app/support/MainWindowFixture.h"
#include "model/oCrd.h"
#include "platform/richedit/TRichViewEdit.h"
#include "platform/system/PromptHook.h"

#include <QAction>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>
#include <memory>

namespace {

// A list of cards shown one at a time in one editor, the way the main window walks its list: showing
// another card stores the edited one first.
class tCardDeck
{
public:
    // Nothing is shown until the first Show, so Current stays -1 and no text is stored back on
    // that first call.
    explicit tCardDeck(QStringList cards)
        : Cards(std::move(cards))
    {}

    void Show(int i)
    {
        if (Current >= 0)
            Cards[Current] = Editor.toPlainText();
        // Clamped to the deck, so asking for the card past the last one reloads the last one with
        // its caret at the start.
        Current = qBound(0, i, int(Cards.size()) - 1);
        Editor.Clear();
        Editor.InsertText(Cards[Current]);
        Editor.MoveCaretToStart();
    }

    // The next-card callback reports whether a further card existed; at the last card it returns
    // false while Show reloads that same card.
    tCardWalk Walk()
    {
        return {[this] { return &Editor; }, [this] { Show(0); },
                [this] {
                    const bool more = Current + 1 < Cards.size();
                    Show(Current + 1);
                    return more;
                },
                [this] { ++Completed; }};
    }

    // Shows the current card again to flush edits into Cards, then returns every card's text.
    QStringList Stored()
    {
        Show(Current);
        return Cards;
    }

    TRichViewEdit Editor;
    QStringList Cards;
    // Index of the card in the editor; -1 before the first Show.
    int Current = -1;
    // Counts the finder's reports that the walk is finished.
    int Completed = 0;
};

TRVSearchOptions Opts(bool matchCase, bool wholeWord)
{
    TRVSearchOptions o;
    o.MatchCase = matchCase;
    o.WholeWord = wholeWord;
    return o;
}

} // namespace

TEST(SearchFindReplaceTest, FindNextWalksTheCardsThenReportsCompletion)
{
    tCardDeck deck(
        {QStringLiteral("alpha beta"), QStringLiteral("gamma"), QStringLiteral("Beta delta beta")});
    tCardFinder finder(deck.Walk());
    finder.Start();
    EXPECT_EQ(deck.Current, 0);

    const TRVSearchOptions anyCase = Opts(false, false);
    EXPECT_TRUE(finder.Find(QStringLiteral("beta"), anyCase));
    EXPECT_EQ(deck.Current, 0);
    EXPECT_EQ(deck.Editor.SelectedText(), QStringLiteral("beta"));
    // Card 1, "gamma", has no beta, so the search moves on to card 2 and, ignoring case, stops on
    // its leading "Beta"; the next call finds that card's second "beta".
    EXPECT_TRUE(finder.Find(QStringLiteral("beta"), anyCase));
    EXPECT_EQ(deck.Current, 2);
    EXPECT_EQ(deck.Editor.SelectedText(), QStringLiteral("Beta"));
    EXPECT_TRUE(finder.Find(QStringLiteral("beta"), anyCase));
    EXPECT_EQ(deck.Current, 2);
    EXPECT_EQ(deck.Completed, 0);
    // Past the last match: reported once, and the first card is shown again.
    EXPECT_FALSE(finder.Find(QStringLiteral("beta"), anyCase));
    EXPECT_EQ(deck.Completed, 1);
    EXPECT_EQ(deck.Current, 0);

    // A text found nowhere is reported at once after the walk.
    EXPECT_FALSE(finder.Find(QStringLiteral("omega"), anyCase));
    EXPECT_EQ(deck.Completed, 2);
    EXPECT_EQ(deck.Current, 0);
    // Plain finds never set the replace-all flag.
    EXPECT_FALSE(finder.ReplaceAllDone());
}

TEST(SearchFindReplaceTest, ReplaceAllChangesOnlyExactMatches)
{
    struct Case
    {
        const char *Name;
        TRVSearchOptions Options;
        const char *Find;
        const char *Replacement;
        QStringList Before;
        QStringList After;
        int Count;
    };
    // Counts traced: "Cat cat" gives one lowercase hit and "cat CAT concat" two; "xyx" loses two x
    // and "x" one; "a b a" and "a" hold three a between them.
    const Case cases[] = {
        // With the letter case ignored the others are found, but only the exact text is replaced.
        {"any case",
         Opts(false, false),
         "cat",
         "fox",
         {"Cat cat", "dog", "cat CAT concat"},
         {"Cat fox", "dog", "fox CAT confox"},
         3},
        {"whole words",
         Opts(true, true),
         "cat",
         "fox",
         {"cat concat", "cats cat"},
         {"fox concat", "cats fox"},
         2},
        // A replacement holding the text does not make the walk run on forever.
        {"grows", Opts(false, false), "a", "aa", {"a b a", "b", "a"}, {"aa b aa", "b", "aa"}, 3},
        {"deletes", Opts(true, false), "x", "", {"xyx", "x"}, {"y", ""}, 3},
        {"nowhere", Opts(false, false), "q", "z", {"abc", "def"}, {"abc", "def"}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        tCardDeck deck(c.Before);
        tCardFinder finder(deck.Walk());
        finder.Start();
        EXPECT_EQ(
            finder.ReplaceAll(QString::fromLatin1(c.Find), QString::fromLatin1(c.Replacement), c.Options),
            c.Count);
        // Each replace-all ends with one completion report, and the stored texts show that the
        // change reached every card, not only the one on screen.
        EXPECT_TRUE(finder.ReplaceAllDone());
        EXPECT_EQ(deck.Completed, 1);
        EXPECT_EQ(deck.Stored(), c.After);
    }
}

TEST(SearchFindReplaceTest, ReplaceOneReplacesTheNextMatchOnly)
{
    tCardDeck deck({QStringLiteral("one"), QStringLiteral("two one one")});
    tCardFinder finder(deck.Walk());
    finder.Start();
    const TRVSearchOptions o = Opts(true, false);
    // The first call replaces card 0's only "one". The second moves to card 1 and replaces just
    // its first "one", leaving the last.
    EXPECT_TRUE(finder.ReplaceOne(QStringLiteral("one"), QStringLiteral("1"), o));
    EXPECT_TRUE(finder.ReplaceOne(QStringLiteral("one"), QStringLiteral("1"), o));
    EXPECT_FALSE(finder.ReplaceAllDone());
    EXPECT_EQ(deck.Stored(), QStringList({QStringLiteral("1"), QStringLiteral("two 1 one")}));
}

using SearchFindReplaceWindowTest = qortest::MainWindowFixture;

TEST_F(SearchFindReplaceWindowTest, DialogsOfTheMainWindow)
{
    MakeWindow();
    EXPECT_EQ(window->Action(QStringLiteral("ac_Edit_Find"))->shortcut(),
              QKeySequence(QStringLiteral("Ctrl+F")));
    EXPECT_EQ(window->Action(QStringLiteral("ac_Edit_Replace"))->shortcut(),
              QKeySequence(QStringLiteral("Ctrl+H")));
    window->Action(QStringLiteral("ac_Edit_Find"))->trigger();
    TFindReplaceDialog *find = window->dlg_Find();
    ASSERT_TRUE(find->isVisible());
    // The Find dialog opens searching downward with no Replace button, and Find Next stays
    // disabled until some text is typed.
    EXPECT_TRUE(find->Down());
    EXPECT_EQ(find->ReplaceButton(), nullptr);
    EXPECT_FALSE(find->FindNextButton()->isEnabled());
    QTest::keyClicks(find->findChild<QLineEdit *>(QStringLiteral("e_FindText")), QStringLiteral("x"));
    EXPECT_TRUE(find->FindNextButton()->isEnabled());
    // An empty card file has nothing to find: the search ends at once, reporting no error.
    PromptHook::PushButton(QMessageBox::Ok);
    QTest::mouseClick(find->FindNextButton(), Qt::LeftButton);
    for (const PromptHook::Prompt &p : PromptHook::Shown())
        EXPECT_NE(p.kind, PromptHook::Kind::Error) << p.text.toStdString();
    ASSERT_EQ(PromptHook::Shown().size(), 1);
    EXPECT_EQ(PromptHook::Shown().last().text, QStringLiteral("Search complete"));
    find->close();

    window->Action(QStringLiteral("ac_Edit_Replace"))->trigger();
    TFindReplaceDialog *replace = window->dlg_Replace();
    ASSERT_TRUE(replace->isVisible());
    ASSERT_NE(replace->ReplaceAllButton(), nullptr);
    replace->SetFindText(QStringLiteral("x"));
    PromptHook::PushButton(QMessageBox::Ok);
    QTest::mouseClick(replace->ReplaceAllButton(), Qt::LeftButton);
    // Prompts are not reset between the two dialogs, so the replace report is the second one
    // shown.
    ASSERT_EQ(PromptHook::Shown().size(), 2);
    EXPECT_EQ(PromptHook::Shown().last().text,
              QStringLiteral("Search complete\r\n\r\n0 replacement(s) made."));
    replace->close();
}
