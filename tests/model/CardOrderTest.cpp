#include "model/oCrd.h"
#include "model/xmltree/RVXMLBase.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace {

QStringList Titles(const std::vector<tCardSortIndex::Row> &rows)
{
    QStringList titles;
    for (const tCardSortIndex::Row &r : rows)
        titles << r.Card->Title();
    return titles;
}

// The cards in the order a list of them all sorts to.
std::vector<TCard *> ListOrder(const TCards &cards, int sortBy)
{
    TCards view(nullptr);
    for (const TCards::Entry &e : cards.List())
        view.AddCard(e.Card);
    view.SetSortBy(sortBy);
    std::vector<TCard *> order;
    for (const TCards::Entry &e : view.List())
        order.push_back(e.Card);
    return order;
}

QStringList SortedTitles(TCards &cards, int sortBy)
{
    QStringList titles;
    for (const TCard *card : ListOrder(cards, sortBy))
        titles << card->Title();
    return titles;
}

// Every order of the index is the order the list sorts to, and it follows each change of a key.
TEST(CardSortIndex, FollowsTheListsOrderAndEveryKeyChange)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    tCardFile file;
    const struct
    {
        const char *title;
        const char *created;
        int icon;
    } rows[] = {
        {"banana", "2011.01.03 00:00:00:000", 2},
        {"Apple", "2011.01.02 00:00:00:000", 10},
        {"cherry", "2011.01.01 00:00:00:000", -1},
        {"apple", "2011.01.04 00:00:00:000", 2},
        {"\xc3\xa9"
         "clair",
         "2011.01.05 00:00:00:000", 3},
        {"Zeta", "2011.01.05 00:00:00:000", 3},
    };
    for (const auto &r : rows) {
        TCard *c = file.Cards->AddNewCard(QString::fromUtf8(r.title));
        c->SetCreatedAt(QString::fromLatin1(r.created));
        c->SetModifiedAt(QString::fromLatin1(r.created));
        c->SetIconID(r.icon);
    }
    tCardSortIndex index;
    for (int sortBy = 0; sortBy < 4; ++sortBy)
        EXPECT_EQ(Titles(index.Rows(*file.Cards, sortBy)), SortedTitles(*file.Cards, sortBy)) << sortBy;
    EXPECT_EQ(index.Rows(*file.Cards, 0).front().UpperTitle, QStringLiteral("APPLE"));

    const std::function<void()> changes[] = {
        [&] { file.Cards->GetCard(0)->SetTitle(QStringLiteral("aardvark")); },
        [&] { file.Cards->GetCard(2)->SetCreatedAt(QStringLiteral("2010.01.01 00:00:00:000")); },
        [&] { file.Cards->GetCard(3)->SetModifiedAt(QStringLiteral("2000.01.01 00:00:00:000")); },
        [&] { file.Cards->GetCard(1)->SetIconID(-1); },
        [&] { file.Cards->AddNewCard(QStringLiteral("Able")); },
        [&] { file.Cards->DeleteCard(file.Cards->GetCard(4)); },
    };
    int step = 0;
    for (const auto &change : changes) {
        // Built once before the change, so that a stale order would show.
        for (int sortBy = 0; sortBy < 4; ++sortBy)
            index.Rows(*file.Cards, sortBy);
        change();
        for (int sortBy = 0; sortBy < 4; ++sortBy)
            EXPECT_EQ(Titles(index.Rows(*file.Cards, sortBy)), SortedTitles(*file.Cards, sortBy))
                << "change " << step << ", order " << sortBy;
        ++step;
    }
    // An order the list does not know keeps the list's own order.
    EXPECT_EQ(Titles(index.Rows(*file.Cards, 9)), SortedTitles(*file.Cards, 9));
    QLocale::setDefault(QLocale::system());
}

// Titles sort without regard to case in every locale, the C locale of LANG=C and LANG=POSIX too, whose
// collator takes no case option; cards whose titles differ only in case keep the order of their second key.
TEST(CardSortIndex, TitlesSortWithoutRegardToCaseInEveryLocale)
{
    const struct
    {
        QLocale Locale;
        QStringList Titles;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates),
         {"apfel", "Apfel", "\u00c4pfel", "banana", "\u00d6l", "zebra", "Z\u00fcrich"}},
        {QLocale(QLocale::German, QLocale::Germany),
         {"apfel", "Apfel", "\u00c4pfel", "banana", "\u00d6l", "zebra", "Z\u00fcrich"}},
        // Code points after folding: the accented letters after "z".
        {QLocale::c(), {"apfel", "Apfel", "banana", "zebra", "Z\u00fcrich", "\u00c4pfel", "\u00d6l"}},
        {QLocale(QStringLiteral("POSIX")),
         {"apfel", "Apfel", "banana", "zebra", "Z\u00fcrich", "\u00c4pfel", "\u00d6l"}},
    };
    tCardFile file;
    const char *titles[] = {"Z\xc3\xbcrich", "Apfel", "zebra",    "\xc3\x84pfel",
                            "banana",        "apfel", "\xc3\x96l"};
    int day = 10;
    for (const char *title : titles) {
        TCard *c = file.Cards->AddNewCard(QString::fromUtf8(title));
        // "apfel" was made before "Apfel".
        c->SetCreatedAt(QStringLiteral("2011.01.%1 00:00:00:000").arg(title[0] == 'a' ? 1 : day++));
    }
    for (const auto &c : cases) {
        QLocale::setDefault(c.Locale);
        tCardSortIndex index;
        EXPECT_EQ(SortedTitles(*file.Cards, 0), c.Titles) << c.Locale.name().toStdString();
        EXPECT_EQ(Titles(index.Rows(*file.Cards, 0)), c.Titles) << c.Locale.name().toStdString();
    }
    QLocale::setDefault(QLocale::system());
}

// The titles are searched as one text: a find is never made of the end of one title and the start of the
// next, each row is named once however often its title holds the text, and a text holding the character
// that ends each title there is looked for title by title.
TEST(CardSortIndex, RowsContainingFindEachTitleOnceAndNeverAcrossTwo)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    tCardFile file;
    for (const char *title : {"banana", "Apple", "cherry", "",
                              "\xc3\xa9"
                              "clair",
                              "anana"})
        file.Cards->AddNewCard(QString::fromUtf8(title));
    file.Cards->AddNewCard(QStringLiteral("odd") + QChar(0xFFFF) + QStringLiteral("one"));
    tCardSortIndex index;
    const auto &rows = index.Rows(*file.Cards, 0);
    const struct
    {
        QString Text;
        QStringList Titles;
    } cases[] = {
        {QStringLiteral("AN"), {"anana", "banana"}},
        {QStringLiteral("A"), {"anana", "Apple", "banana", "\u00e9clair"}},
        {QStringLiteral("\u00c9C"), {"\u00e9clair"}},
        {QStringLiteral("ANAB"), {}}, // "anana" then "banana"
        {QStringLiteral("EC"), {}},   // "Apple" then "cherry"
        {QStringLiteral("CHERRY"), {"cherry"}},
        {QStringLiteral("X"), {}},
        {QString(QChar(0xFFFF)), {QStringLiteral("odd") + QChar(0xFFFF) + QStringLiteral("one")}},
        {QStringLiteral("ODD") + QChar(0xFFFF),
         {QStringLiteral("odd") + QChar(0xFFFF) + QStringLiteral("one")}},
        {QStringLiteral("Y") + QChar(0xFFFF), {}},
    };
    for (const auto &c : cases) {
        std::vector<int> found{-1};
        index.RowsContaining(c.Text, found);
        ASSERT_FALSE(found.empty());
        EXPECT_EQ(found.front(), -1) << "what was in the list stays";
        QStringList titles;
        for (auto it = found.begin() + 1; it != found.end(); ++it)
            titles << rows[static_cast<std::size_t>(*it)].Card->Title();
        EXPECT_EQ(titles, c.Titles) << qPrintable(c.Text);
        EXPECT_TRUE(std::is_sorted(found.begin() + 1, found.end()));
    }
    QLocale::setDefault(QLocale::system());
}

// Cards equal on both keys keep the order of the list in every sort: sorting and then leaving cards out
// is the same as leaving them out and then sorting.
TEST(CardSortIndex, CardsEqualOnBothKeysKeepTheirOrder)
{
    tCardFile file;
    std::vector<TCard *> cards;
    for (int i = 0; i < 40; ++i) {
        TCard *c = file.Cards->AddNewCard(QStringLiteral("same"));
        c->SetCreatedAt(QStringLiteral("2011.01.01 00:00:00:000"));
        c->SetModifiedAt(QStringLiteral("2011.01.01 00:00:00:000"));
        cards.push_back(c);
    }
    tCardSortIndex index;
    const auto &rows = index.Rows(*file.Cards, 0);
    ASSERT_EQ(rows.size(), cards.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].Card, cards[i]) << i;
}

} // namespace

namespace {

// The order one stable sort by the two keys gives, keys made one card after the other by one collator.
std::vector<TCard *> OneStableSort(const TCards &cards, int sortBy)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    const bool fold = collator.locale().language() == QLocale::C;
    const auto key = [&](const QString &text) { return collator.sortKey(fold ? text.toCaseFolded() : text); };
    struct tKeyed
    {
        QCollatorSortKey First, Second;
        TCard *Card;
    };
    std::vector<tKeyed> keyed;
    for (const TCards::Entry &e : cards.List()) {
        const QString title = e.Card->Title();
        const QString other = sortBy == 1 ? e.Card->CreatedAt() : e.Card->ModifiedAt();
        keyed.push_back(
            {key(sortBy == 0 ? title : other), key(sortBy == 0 ? e.Card->CreatedAt() : title), e.Card});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const tKeyed &a, const tKeyed &b) {
        const int first = a.First.compare(b.First);
        return first != 0 ? first < 0 : a.Second.compare(b.Second) < 0;
    });
    std::vector<TCard *> order;
    for (const tKeyed &k : keyed)
        order.push_back(k.Card);
    return order;
}

} // namespace

// A list long enough to be sorted in parts on several processors comes out as one stable sort of the whole:
// runs of equal titles that cross from one part into the next, cards equal on both keys in the order they
// came, in a locale's collation and in the C locale's.
TEST(CardSortIndex, ALongListSortsInPartsAsOneStableSortOfTheWhole)
{
    const char16_t *const words[] = {u"apfel",        u"Apfel",         u"\u00c4pfel", u"zebra",
                                     u"Z\u00fcrich",  u"\u00f6l",       u"banana",     u"BANANA",
                                     u"\u65e5\u672c", u"\U0001D538lpha"};
    tCardFile file;
    // 50,021 cards: several parts, one of them left without a neighbour to merge with in the first round.
    for (int i = 0; i < 50021; ++i) {
        const int w = (i * 7919) % int(std::size(words));
        TCard *c = file.Cards->AddNewCard(QString::fromUtf16(words[w]) + QString::number(i % 13));
        // Few distinct times, so that many cards are equal on both keys.
        c->SetCreatedAt(QStringLiteral("2011.01.%1 00:00:00:000").arg(10 + (i * 31) % 7));
        c->SetModifiedAt(QStringLiteral("2012.02.%1 00:00:00:000").arg(10 + (i * 17) % 5));
    }
    for (const QLocale &locale : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale::c()}) {
        QLocale::setDefault(locale);
        for (const int sortBy : {0, 1, 2}) {
            const std::vector<TCard *> expected = OneStableSort(*file.Cards, sortBy);
            tCardSortIndex index;
            const auto &rows = index.Rows(*file.Cards, sortBy);
            ASSERT_EQ(rows.size(), expected.size());
            std::size_t differ = 0;
            for (std::size_t i = 0; i < rows.size(); ++i)
                differ += rows[i].Card != expected[i];
            EXPECT_EQ(differ, 0u) << locale.name().toStdString() << " order " << sortBy;
            EXPECT_EQ(rows[12345].UpperTitle, QLocale().toUpper(expected[12345]->Title()));
            const std::vector<TCard *> listed = ListOrder(*file.Cards, sortBy);
            differ = 0;
            for (std::size_t i = 0; i < expected.size(); ++i)
                differ += listed[i] != expected[i];
            EXPECT_EQ(differ, 0u) << locale.name().toStdString() << " list order " << sortBy;
        }
    }
    QLocale::setDefault(QLocale::system());
}

// Rows made apart while the cards were put into their list are what the index makes itself, and it takes
// them only while they are still right: not after a key changed, a card joined, for another order or another
// locale, nor before the maker said that nothing changed.
TEST(CardSortIndex, RowsMadeApartAreTakenOnlyWhileTheyFit)
{
    const char16_t *const words[] = {u"apfel",   u"Apfel",  u"\u00c4pfel", u"zebra",       u"Z\u00fcrich",
                                     u"\u00f6l", u"banana", u"BANANA",     u"\u65e5\u672c"};
    const auto rowsOf = [](const std::vector<tCardSortIndex::Row> &rows) {
        std::vector<std::pair<TCard *, QString>> out;
        for (const tCardSortIndex::Row &r : rows)
            out.emplace_back(r.Card, r.UpperTitle.toString());
        return out;
    };
    enum tChange { kNothing, kNotSaid, kTitleAfter, kCardAfter, kOtherOrder, kOtherLocale };
    for (const QLocale &locale : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale::c()}) {
        for (const tChange change :
             {kNothing, kNotSaid, kTitleAfter, kCardAfter, kOtherOrder, kOtherLocale}) {
            QLocale::setDefault(locale);
            tCardFile file;
            std::vector<TCard *> cards;
            // Long enough to be sorted in parts.
            for (int i = 0; i < 33000; ++i) {
                TCard *c = file.Cards->AddNewCard(
                    QString::fromUtf16(words[(i * 7919) % int(std::size(words))]) + QString::number(i % 11));
                c->SetModifiedAt(QStringLiteral("2012.02.%1 00:00:00:000").arg(10 + (i * 17) % 5));
                cards.push_back(c);
            }
            const std::string name = locale.name().toStdString() + " change " + std::to_string(change);
            auto order = std::make_shared<tCardOrderInMaking>(cards, 0);
            if (change != kNotSaid)
                order->KeysUnchanged();
            order->Wait();
            int sortBy = 0;
            switch (change) {
            case kTitleAfter:
                cards[0]->SetTitle(QStringLiteral("zzz"));
                break;
            case kCardAfter:
                file.Cards->AddNewCard(QStringLiteral("aaa"));
                break;
            case kOtherOrder:
                sortBy = 2;
                break;
            case kOtherLocale:
                QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
                break;
            default:
                break;
            }
            tCardSortIndex own;
            const auto expected = rowsOf(own.Rows(*file.Cards, sortBy));
            tCardSortIndex index;
            index.Offer(std::move(order));
            EXPECT_TRUE(rowsOf(index.Rows(*file.Cards, sortBy)) == expected) << name;
            // And the index keeps following its list as ever.
            cards[1]->SetTitle(QStringLiteral("0 first"));
            tCardSortIndex after;
            EXPECT_TRUE(rowsOf(index.Rows(*file.Cards, sortBy)) == rowsOf(after.Rows(*file.Cards, sortBy)))
                << name;
        }
    }
    QLocale::setDefault(QLocale::system());
}

// Titles one a line, a NUL shown as "\0".
std::string Shown(const QStringList &titles)
{
    return titles.join(QLatin1Char('\n')).replace(QChar(0), QStringLiteral("\\0")).toStdString();
}

// The C locale's keys (the folded titles' UTF-8 bytes, made without a string for ASCII titles) order as its
// collator's keys order them: ASCII beside Latin-1 and wider titles that fold to the same letters, a title
// held in the card's handle beside a longer one, a NUL, a prefix, characters above the surrogates beside
// characters outside the basic plane. Titles that fold alike keep the order of their second key.
TEST(CardSortIndex, TheCLocalesKeysOrderAsItsCollatorsKeys)
{
    const char16_t *const titles[] = {
        u"",
        u"a",
        u"A",
        u"ab",
        u"a b",
        u"Ab",
        u"abc",
        u"abcdefg",
        u"ABCDEFG",
        u"abcdefgh",
        u"ABCDEFGH",
        u"\u00b5",
        u"\u03bc",
        u"\u039c",
        u"\u00df",
        u"ss",
        u"SS",
        u"\u212a",
        u"k",
        u"K",
        u"\u017f",
        u"s",
        u"\ue000",
        u"\U00010000",
        u"z",
        u"Z",
        u"~",
        u"[",
        u"_",
        u"^",
        u"\u00e9",
        u"\u00c9",
        u"\u00ff",
        u"\u0178",
        u"e",
        u"\u00e9t\u00e9",
        u"\u00c9T\u00c9",
        u"ete",
        u"caf\u00e9 1",
        u"CAFE 1",
        u"9",
        u"10",
        u"\u00c0 la carte",
        u"a la carte",
        u"\u0130",
        u"i",
    };
    tCardFile file;
    int day = 0;
    const auto add = [&](const QString &title) {
        TCard *c = file.Cards->AddNewCard(title);
        // Later cards are older, so that equal titles turn round by date.
        c->SetCreatedAt(
            QStringLiteral("2011.%1.01 00:00:00:000").arg(12 - day % 12, 2, 10, QLatin1Char('0')));
        c->SetModifiedAt(QStringLiteral("2012.01.%1 00:00:00:000").arg(10 + day % 3));
        ++day;
    };
    for (const char16_t *title : titles)
        add(QString::fromUtf16(title));
    add(QStringLiteral("a") + QChar(0) + QStringLiteral("b"));
    add(QStringLiteral("A") + QChar(0));
    for (const QLocale &locale : {QLocale::c(), QLocale(QStringLiteral("POSIX"))}) {
        QLocale::setDefault(locale);
        for (const int sortBy : {0, 1, 2}) {
            const std::vector<TCard *> expected = OneStableSort(*file.Cards, sortBy);
            tCardSortIndex index;
            const auto &rows = index.Rows(*file.Cards, sortBy);
            ASSERT_EQ(rows.size(), expected.size());
            QStringList got, want;
            for (std::size_t i = 0; i < rows.size(); ++i) {
                got << rows[i].Card->Title() + QLatin1Char('/') + rows[i].Card->CreatedAt();
                want << expected[i]->Title() + QLatin1Char('/') + expected[i]->CreatedAt();
            }
            EXPECT_EQ(Shown(got), Shown(want)) << locale.name().toStdString() << " order " << sortBy;
            QStringList listed;
            for (const TCard *card : ListOrder(*file.Cards, sortBy))
                listed << card->Title() + QLatin1Char('/') + card->CreatedAt();
            EXPECT_EQ(Shown(listed), Shown(want)) << locale.name().toStdString() << " list order " << sortBy;
        }
    }
    QLocale::setDefault(QLocale::system());
}

// The upper-case titles a filter compares are made when a filter first asks for them, as the locale makes
// them: ASCII titles too where the locale upper-cases a letter its own way (the Turkish and Azeri dotted
// capital I), and titles whose upper case is longer or shorter.
TEST(CardSortIndex, UpperCaseTitlesAreMadeWhenFirstAskedForAsTheLocaleMakesThem)
{
    const char16_t *const titles[] = {u"istanbul",
                                      u"Izmir",
                                      u"i\u0307x",
                                      u"stra\u00dfe",
                                      u"\u01c6ungla",
                                      u"\ufb01x",
                                      u"\u03ac\u03bb\u03c6\u03b1",
                                      u"plain 123 ~!",
                                      u"",
                                      u"\U0001D538lpha",
                                      u"caf\u00e9 i"};
    tCardFile file;
    for (const char16_t *title : titles)
        file.Cards->AddNewCard(QString::fromUtf16(title));
    const QLocale locales[] = {QLocale(QLocale::English, QLocale::UnitedStates),
                               QLocale(QStringLiteral("tr_TR")),
                               QLocale(QStringLiteral("az_AZ")),
                               QLocale(QStringLiteral("lt_LT")),
                               QLocale(QStringLiteral("el_GR")),
                               QLocale(QLocale::German, QLocale::Germany),
                               QLocale::c()};
    for (const QLocale &locale : locales) {
        QLocale::setDefault(locale);
        const std::string name = locale.name().toStdString();
        tCardSortIndex index;
        index.Rows(*file.Cards, 0, false);
        std::vector<int> found;
        index.RowsContaining(QStringLiteral("I"), found);
        EXPECT_TRUE(found.empty()) << name << ": not made yet";
        const auto &rows = index.Rows(*file.Cards, 0, true);
        std::vector<int> holdingI;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const QString upper = locale.toUpper(rows[i].Card->Title());
            EXPECT_EQ(rows[i].UpperTitle.toString(), upper) << name << ' ' << i;
            if (upper.contains(QLatin1Char('I')))
                holdingI.push_back(int(i));
        }
        index.RowsContaining(QStringLiteral("I"), found);
        EXPECT_EQ(found, holdingI) << name;
    }
    QLocale::setDefault(QLocale::system());
}
