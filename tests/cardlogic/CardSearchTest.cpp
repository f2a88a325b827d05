// The search across cards against a stand-in editor: what the walk does around the editor's own search,
// where the window's tests see only the end result (the editor's search itself, whole words included,
// is tested on the real editor there).

#include "cardlogic/CardSearch.h"

#include <QList>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Cards of plain text shown one at a time in one stand-in editor, with a record of what the search asked
// of it and of the walk. The stand-in finds the text from the caret, letter case ignored unless asked.
class tFakeDeck : public tFindEditor
{
public:
    explicit tFakeDeck(QStringList cards)
        : Cards(std::move(cards))
    {}

    void MoveCaretToStart() override { Anchor = Caret = 0; }
    bool SearchText(const QString &text, const TRVSearchOptions &options) override
    {
        Searches << options;
        const qsizetype at =
            Cards[Current].indexOf(text, Caret, options.MatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive);
        if (at < 0)
            return false;
        Anchor = at;
        Caret = at + text.size();
        return true;
    }
    bool SelectionExists() const override { return Caret != Anchor; }
    QString SelectedText() const override { return Cards[Current].mid(Anchor, Caret - Anchor); }
    bool ReplaceSelection(const QString &text) override
    {
        if (ReadOnly || !SelectionExists())
            return false;
        Cards[Current].replace(Anchor, Caret - Anchor, text);
        Anchor = Caret = Anchor + text.size();
        return true;
    }

    void Show(int card)
    {
        Current = card;
        Anchor = Caret = 0;
        Log << QStringLiteral("show %1").arg(card);
    }

    tCardSearchWalk Walk()
    {
        return {[this]() -> tFindEditor * { return Current == NoEditorAt ? nullptr : this; },
                [this] { Show(0); },
                [this] {
                    const bool more = Current + 1 < Cards.size();
                    Show(more ? Current + 1 : Current);
                    return more;
                },
                [this] { Log << QStringLiteral("complete"); },
                [this](bool busy) { Log << (busy ? QStringLiteral("busy") : QStringLiteral("idle")); }};
    }

    QStringList Cards;
    int Current = 0;
    qsizetype Anchor = 0;
    qsizetype Caret = 0;
    bool ReadOnly = false;
    int NoEditorAt = -1; // the card the walk cannot show in the editor
    QList<TRVSearchOptions> Searches;
    QStringList Log;
};

TRVSearchOptions Options(bool matchCase, bool wholeWord, bool down)
{
    TRVSearchOptions o;
    o.MatchCase = matchCase;
    o.WholeWord = wholeWord;
    o.Down = down;
    return o;
}

} // namespace

// From the caret in the middle of the walk on to its end, then "Search complete" and the first card, from
// whose start the next Find goes on; the wait is announced only when the search leaves the card it started
// in, and always ended. The search in each card goes down whatever the dialog says, the other options kept.
TEST(CardSearchTest, FindGoesOnFromTheCaretToTheEndThenStartsAgainAtTheFirstCard)
{
    tFakeDeck deck({QStringLiteral("x one"), QStringLiteral("two"), QStringLiteral("x three x")});
    tCardSearch search(deck.Walk());
    deck.Show(2);
    deck.Caret = 1; // behind the card's first match
    deck.Log.clear();
    const TRVSearchOptions up = Options(true, true, false);

    EXPECT_TRUE(search.Find(QStringLiteral("x"), up));
    EXPECT_EQ(deck.Current, 2);
    EXPECT_EQ(deck.Anchor, 8);
    EXPECT_TRUE(deck.Log.isEmpty()) << deck.Log.join(QLatin1Char(',')).toStdString();

    EXPECT_FALSE(search.Find(QStringLiteral("x"), up));
    EXPECT_EQ(deck.Log, QStringList({"busy", "show 2", "complete", "show 0", "idle"}));
    EXPECT_FALSE(search.ReplaceAllDone());

    deck.Log.clear();
    EXPECT_TRUE(search.Find(QStringLiteral("x"), up));
    EXPECT_EQ(deck.Current, 0);
    EXPECT_EQ(deck.Anchor, 0);
    EXPECT_TRUE(search.Find(QStringLiteral("x"), up));
    EXPECT_EQ(deck.Current, 2);
    EXPECT_EQ(deck.Log, QStringList({"busy", "show 1", "show 2", "idle"}));

    ASSERT_FALSE(deck.Searches.isEmpty());
    for (const TRVSearchOptions &o : deck.Searches) {
        EXPECT_TRUE(o.Down);
        EXPECT_TRUE(o.MatchCase);
        EXPECT_TRUE(o.WholeWord);
    }
}

// With a way to pass over cards that cannot hold the text, the walk shows only the cards it names and the
// search ends where it names none, though cards remain.
TEST(CardSearchTest, SkippingShowsOnlyTheCardsThatMayHoldTheTextAndEndsWhereNoneDoes)
{
    tFakeDeck deck(
        {QStringLiteral("cat"), QStringLiteral("dog"), QStringLiteral("a cat"), QStringLiteral("eel")});
    tCardSearch search(deck.Walk());
    QStringList asked;
    search.SetSkipTo([&](const QString &text) {
        asked << text;
        for (int i = deck.Current + 1; i < deck.Cards.size(); ++i) {
            if (deck.Cards[i].contains(text, Qt::CaseInsensitive)) {
                deck.Show(i);
                return true;
            }
        }
        return false;
    });
    search.Start();
    deck.Log.clear();

    EXPECT_EQ(search.ReplaceAll(QStringLiteral("cat"), QStringLiteral("fox"), Options(false, false, true)),
              2);
    EXPECT_TRUE(search.ReplaceAllDone());
    EXPECT_EQ(deck.Cards, QStringList({QStringLiteral("fox"), QStringLiteral("dog"), QStringLiteral("a fox"),
                                       QStringLiteral("eel")}));
    EXPECT_EQ(deck.Log, QStringList({"busy", "show 2", "idle", "busy", "complete", "show 0", "idle"}));
    EXPECT_EQ(asked, QStringList({"cat", "cat"}));
}

// Where the search has nothing to search in, or cannot change what it finds, Replace All ends all the same,
// and a walk that loses its editor on the way stops without claiming the search went through every card.
TEST(CardSearchTest, ReplaceAllEndsWhereTheEditorIsGoneOrTakesNoChanges)
{
    const struct
    {
        const char *Name;
        const char *Find;
        bool ReadOnly;
        int NoEditorAt;
        int Replaced;
        QStringList After;
        QStringList Log;
    } cases[] = {
        {"read-only",
         "a",
         true,
         -1,
         0,
         {"a", "b a"},
         // The last card is shown again when there is no next one.
         {"busy", "show 1", "idle", "busy", "show 1", "complete", "show 0", "idle"}},
        {"editor lost", "a", false, 1, 1, {"b", "b a"}, {"busy", "show 1", "idle"}},
        {"no editor", "a", false, 0, 0, {"a", "b a"}, {}},
        {"empty text", "", false, -1, 0, {"a", "b a"}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        tFakeDeck deck({QStringLiteral("a"), QStringLiteral("b a")});
        deck.ReadOnly = c.ReadOnly;
        deck.NoEditorAt = c.NoEditorAt;
        tCardSearch search(deck.Walk());
        search.Start();
        deck.Log.clear();
        EXPECT_EQ(
            search.ReplaceAll(QString::fromLatin1(c.Find), QStringLiteral("b"), Options(true, false, true)),
            c.Replaced);
        EXPECT_EQ(deck.Cards, c.After);
        EXPECT_EQ(deck.Log, c.Log);
    }
}

// The owner's own Replace All takes the whole run; the walk is not gone through card by card then.
TEST(CardSearchTest, AnOwnersReplaceAllRunsInsteadOfTheWalk)
{
    tFakeDeck deck({QStringLiteral("a"), QStringLiteral("a")});
    tCardSearch search(deck.Walk());
    int calls = 0;
    search.SetReplaceAll([&](const QString &text, const QString &replacement, const TRVSearchOptions &o) {
        ++calls;
        EXPECT_EQ(text, QStringLiteral("a"));
        EXPECT_EQ(replacement, QStringLiteral("b"));
        EXPECT_TRUE(o.MatchCase);
        return 7;
    });
    search.Start();
    deck.Log.clear();
    EXPECT_EQ(search.ReplaceAll(QString(), QStringLiteral("b"), Options(true, false, true)), 0);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(search.ReplaceAll(QStringLiteral("a"), QStringLiteral("b"), Options(true, false, true)), 7);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(search.ReplaceAllDone());
    EXPECT_TRUE(deck.Log.isEmpty());
    EXPECT_TRUE(deck.Searches.isEmpty());
    EXPECT_EQ(deck.Cards, QStringList({QStringLiteral("a"), QStringLiteral("a")}));
}
