/*
 * Tests tAdvancedSearch on four cards with fixed titles, bodies and timestamps. The fixture clears
 * the shared current card file, stores each body as XML taken from an editor's document, and adds
 * one empty group. Run hands the search the cards, the group and a callback that counts its calls
 * and returns the group's cards in kCards order. Members lists the titles of the cards in the
 * group, joined by "|". Results are read from group membership, so a run changes whatever the
 * group already holds.
 */
#include "app/main/AdvancedSearch.h"
#include "docxml/RichViewXML.h"
#include "model/oCrd.h"
#include "platform/richedit/TRichViewEdit.h"

#include <gtest/gtest.h>

namespace {

struct tCardSpec
{
    const char *Title;
    const char *Body;
    const char *Created;
    const char *Modified;
};

// The words are chosen for the cases below. Shopping has "apples" and "pears". Garden has "pear"
// and a capital "Apple". Apple pie has its apple only in the title. Notes has apple only inside
// "pineapple".
const tCardSpec kCards[] = {
    {"Shopping", "Buy apples and pears", "2020.01.10 10:00:00:000", "2024.05.01 09:00:00:000"},
    {"Garden", "Plant pear trees; water the Apple tree", "2021.03.01 10:00:00:000",
     "2024.05.02 00:30:00:000"},
    {"Apple pie", "Flour, butter, sugar", "2022.07.01 10:00:00:000", "2023.01.01 10:00:00:000"},
    {"Notes", "pineapple juice", "2023.02.01 10:00:00:000", "2023.02.01 10:00:00:000"},
};

class SearchAdvancedTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // CurrentCardFile is shared by every test, so it is emptied before the cards are added and
        // again in TearDown.
        CurrentCardFile->Groups->ClearGroups();
        CurrentCardFile->Cards->ClearCards();
        for (const tCardSpec &spec : kCards) {
            TCard *card = CurrentCardFile->Cards->AddNewCard(QString::fromLatin1(spec.Title));
            card->SetCreatedAt(QString::fromLatin1(spec.Created));
            card->SetModifiedAt(QString::fromLatin1(spec.Modified));
            // The body goes through an editor so that the stored XML is what an edited card would
            // hold.
            TRichViewEdit editor;
            editor.InsertText(QString::fromLatin1(spec.Body));
            TRVDocument document = editor.Document();
            TRichViewXML xml;
            xml.SetRichView(&document);
            xml.SaveToXML(card->XMLtag());
            cards.push_back(card);
        }
        group = CurrentCardFile->Groups->AddNewGroup(QStringLiteral("Search Results"));
    }

    void TearDown() override
    {
        CurrentCardFile->Groups->ClearGroups();
        CurrentCardFile->Cards->ClearCards();
    }

    QString Run(const tAdvancedSearchSettings &settings)
    {
        tAdvancedSearch search(settings);
        rebuilds = 0;
        search.Run(cards, *group, [this] {
            ++rebuilds;
            std::vector<TCard *> listed;
            for (TCard *card : cards) {
                if (group->ContainsCard(card))
                    listed.push_back(card);
            }
            return listed;
        });
        return Members();
    }

    QString Members() const
    {
        QStringList titles;
        for (TCard *card : cards) {
            if (group->ContainsCard(card))
                titles.append(card->Title());
        }
        return titles.join(QLatin1Char('|'));
    }

    std::vector<TCard *> cards;
    tCardGroup *group = nullptr;
    int rebuilds = 0;
};

// The defaults search titles too, ignore case and match parts of words.
tAdvancedSearchSettings Settings(const char *searchFor, bool titles = true, bool matchCase = false,
                                 bool wholeWords = false)
{
    tAdvancedSearchSettings s;
    s.SearchFor = QString::fromUtf8(searchFor);
    s.IncludeTitles = titles;
    s.MatchCase = matchCase;
    s.WholeWords = wholeWords;
    return s;
}

} // namespace

TEST_F(SearchAdvancedTest, BodyTextComesFromTheCardsDocument)
{
    EXPECT_TRUE(tAdvancedSearch::CardBodyText(cards[0]).contains(QStringLiteral("Buy apples and pears")));
    EXPECT_TRUE(tAdvancedSearch::CardBodyText(nullptr).isEmpty());
}

TEST_F(SearchAdvancedTest, TermsChooseTheCards)
{
    struct Case
    {
        tAdvancedSearchSettings Settings;
        const char *Members;
    };
    // Worked cases. Without titles, Apple pie drops out. Matching case keeps "apples" and
    // "pineapple" but loses "Apple". Whole words keeps Garden's "Apple" and the title "Apple pie".
    // "-pear" removes both cards that contain pear or pears. No card holds both pear and sugar. A
    // plain list of terms matches either term.
    const Case cases[] = {
        {Settings(""), "Shopping|Garden|Apple pie|Notes"},
        {Settings("apple"), "Shopping|Garden|Apple pie|Notes"},
        {Settings("apple", false), "Shopping|Garden|Notes"},
        {Settings("apple", true, true), "Shopping|Notes"},
        {Settings("apple", true, false, true), "Garden|Apple pie"},
        {Settings("apple -pear"), "Apple pie|Notes"},
        {Settings("+apple +pear"), "Shopping|Garden"},
        {Settings("+pear +sugar"), ""},
        {Settings("\"water the apple\""), "Garden"},
        {Settings("butter juice"), "Apple pie|Notes"},
        {Settings("pie", false), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Settings.SearchFor.toStdString());
        // The group is emptied before each case because a run only changes the membership it
        // finds.
        for (TCard *card : cards)
            group->RemoveCard(card);
        EXPECT_EQ(Run(c.Settings), QString::fromLatin1(c.Members));
    }
}

TEST_F(SearchAdvancedTest, ResultsAddUpWithoutClearing)
{
    EXPECT_EQ(Run(Settings("sugar")), QStringLiteral("Apple pie"));
    // Apple pie stays from the previous run, and Notes is added for "juice".
    EXPECT_EQ(Run(Settings("juice")), QStringLiteral("Apple pie|Notes"));
}

TEST_F(SearchAdvancedTest, DateRangesNarrowTheResults)
{
    tAdvancedSearchSettings s = Settings("");
    s.Created = true;
    s.CreatedFrom = QStringLiteral("2021.01.01");
    s.CreatedTo = QStringLiteral("2022.12.31");
    EXPECT_EQ(Run(s), QStringLiteral("Garden|Apple pie"));

    // A "to" day without a time is that day's midnight: a card changed after it falls outside.
    for (TCard *card : cards)
        group->AddCard(card);
    // Every card is in the group before this run, and Garden is not afterwards: a card outside the
    // range is taken out, not just left unadded. Garden was changed at 00:30 on 2024.05.02.
    s = Settings("");
    s.Modified = true;
    s.ModifiedFrom = QStringLiteral("1998.06.13");
    s.ModifiedTo = QStringLiteral("2024.05.02");
    EXPECT_EQ(Run(s), QStringLiteral("Shopping|Apple pie|Notes"));
}

TEST_F(SearchAdvancedTest, UnreadableDateStopsTheSearch)
{
    // "-juice" alone selects every card except Notes, which is the membership left after the
    // throw.
    tAdvancedSearchSettings s = Settings("-juice");
    s.Created = true;
    s.CreatedFrom = QStringLiteral("yesterday");
    s.CreatedTo = QStringLiteral("2030.01.01");
    EXPECT_THROW(Run(s), EAdvancedSearchDateError);
    // What was decided before the bad date stays decided.
    EXPECT_EQ(Members(), QStringLiteral("Shopping|Garden|Apple pie"));
}
