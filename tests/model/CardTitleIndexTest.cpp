#include "model/CardTitleIndex.h"

#include "model/oCrd.h"

#include <QString>

#include <gtest/gtest.h>

namespace {

// The titles each form of handle keeps (inline, one byte a character, UTF-16, beyond the basic plane),
// with neighbours that differ only in case, in one character or in length.
const char16_t *const kTitles[] = {
    u"A",
    u"a",
    u"Apfel",
    u"Person number 12",
    u"Person number 120",
    u"person number 12",
    u"Gr\u00FC\u00DFe",
    u"GR\u00DC\u00DFE",
    u"\u00B5 long enough to leave the handle",
    u"\u039C long enough to leave the handle",
    u"\u65E5\u672C",
    u"\U0001D538lpha",
    u"",
};

} // namespace

// A card is found by its title exactly: every other title, even one that differs only in case or whose handle
// keeps another form, finds another card or none; cards of one title come first to last, and taking one out
// leaves the others in order.
TEST(CardTitleIndex, FindsTheFirstCardOfExactlyItsTitleInEveryFormOfHandle)
{
    tCardFile file;
    tCardTitleIndex index;
    std::vector<std::vector<TCard *>> byTitle;
    for (int round = 0; round < 3; ++round) {
        byTitle.resize(std::size(kTitles));
        for (std::size_t t = 0; t < std::size(kTitles); ++t) {
            TCard *card = file.Cards->AddNewCard(QString::fromUtf16(kTitles[t]));
            index.Add(card);
            byTitle[t].push_back(card);
        }
    }
    for (std::size_t t = 0; t < std::size(kTitles); ++t) {
        // Asked with a handle of its own, made from the text, not the card's.
        const TXMLAttrValue title(QString::fromUtf16(kTitles[t]));
        EXPECT_EQ(index.First(title), byTitle[t].front()) << t;
    }
    EXPECT_EQ(index.First(TXMLAttrValue(QStringLiteral("Person number 1"))), nullptr);
    EXPECT_EQ(index.First(TXMLAttrValue(QStringLiteral("\u00B5"))), nullptr);

    // The middle card of each title, then the first: the last one made is left.
    for (std::size_t t = 0; t < std::size(kTitles); ++t) {
        index.Remove(byTitle[t][1]);
        EXPECT_EQ(index.First(byTitle[t][0]->TitleValue()), byTitle[t][0]) << t;
        index.Remove(byTitle[t][0]);
        EXPECT_EQ(index.First(byTitle[t][2]->TitleValue()), byTitle[t][2]) << t;
    }
    index.Remove(byTitle[0][2]);
    EXPECT_EQ(index.First(TXMLAttrValue(QStringLiteral("A"))), nullptr);
    EXPECT_EQ(index.First(TXMLAttrValue(QStringLiteral("a"))), byTitle[1][2]);
    index.Clear();
    EXPECT_EQ(index.First(TXMLAttrValue(QStringLiteral("a"))), nullptr);
}

// Whether any title stands twice is answered as the index would find duplicates: exactly equal titles only,
// whichever form their handles keep them in, across the parts a long list is hashed in and across two lists.
TEST(CardTitleIndex, AnyTitleTwiceFindsExactlyTheTitlesTheIndexWouldMatch)
{
    QStringList distinct;
    for (int i = 0; i < 40000; ++i)
        distinct << QStringLiteral("Person number %1").arg(i);
    const struct
    {
        const char *Name;
        QStringList Titles;
        bool Twice;
    } cases[] = {
        {"none", {}, false},
        {"one", {"A"}, false},
        {"case differs", {"A", "a", "Apfel", "APFEL", "apfel"}, false},
        {"equal", {"A", "B", "A"}, true},
        {"empty titles", {"", "x", ""}, true},
        {"neighbours",
         {"Person number 12", "Person number 120", "person number 12", "Person number 1"},
         false},
        {"one byte a character", {"Gr\u00FC\u00DFe", "GR\u00DC\u00DFE", "Gr\u00FC\u00DFe"}, true},
        {"UTF-16",
         {"\u039C long enough to leave the handle", "\u00B5 long enough to leave the handle"},
         false},
        {"UTF-16 equal", {"\u65E5\u672C", QString::fromUtf16(u"\U0001D538lpha"), "\u65E5\u672C"}, true},
        {"beyond the basic plane",
         {QString::fromUtf16(u"\U0001D538lpha"), QString::fromUtf16(u"\U0001D539lpha")},
         false},
        {"long, distinct", distinct, false},
        {"long, first and last", distinct + QStringList{"Person number 0"}, true},
        {"long, neighbours", distinct + QStringList{"Person number 39999"}, true},
    };
    for (const auto &c : cases) {
        tCardFile file;
        tCardTitleIndex index;
        std::vector<const TCard *> cards;
        bool found = false;
        for (const QString &title : c.Titles) {
            TCard *card = file.Cards->AddNewCard(title);
            found = found || index.First(card->TitleValue()) != nullptr;
            index.Add(card);
            cards.push_back(card);
        }
        EXPECT_EQ(found, c.Twice) << c.Name << ": the index";
        EXPECT_EQ(tCardTitleIndex::AnyTitleTwice(cards), c.Twice) << c.Name;
        // The same titles in two lists, an import's and its file's, split at the start, the middle and the
        // end.
        for (const qsizetype split : {qsizetype(0), c.Titles.size() / 2, c.Titles.size()}) {
            tCardFile first, second;
            for (qsizetype i = 0; i < c.Titles.size(); ++i)
                (i < split ? first : second).Cards->AddNewCard(c.Titles[i]);
            EXPECT_EQ(tCardTitleIndex::AnyTitleTwice(*first.Cards, *second.Cards), c.Twice)
                << c.Name << ", two lists split at " << split;
        }
    }
}
