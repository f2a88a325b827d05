/*
 * Exercises the advanced card search, first directly on a file of four cards and then through its
 * page in the main window. The fixture builds each card's body by typing into an editor and saving
 * that document as the card's XML. It then runs tAdvancedSearch over the cards into a results
 * group and reads the group back as titles in card order, joined by '|'. The group keeps its
 * members between runs, so tests that compare whole sets empty it first. The window tests point
 * cardFile at the window's file, find the page's widgets by object name and answer prompts through
 * PromptHook.
 */
#include "app/controls/mcTabs.h"
#include "app/main/list/CardListModel.h"
#include "app/main/window/AdvancedSearch.h"
#include "app/main/window/Tf_Main.h"
#include "app/support/MainWindowFixture.h"
#include "docxml/RichViewXML.h"
#include "model/oCrd.h"
#include "platform/richedit/TRichViewEdit.h"
#include "platform/system/PromptHook.h"

#include <QCheckBox>
#include <QDate>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>
#include <memory>

namespace {

// One card to create: its title, its plain body text, and its created and modified times in
// year.month.day hour:minute:second:millisecond form.
struct tCardSpec
{
    const char *Title;
    const char *Body;
    const char *Created;
    const char *Modified;
};

// "apple" appears in every card in a different shape: "apples", "Apple tree", the title "Apple
// pie" and "pineapple". Only the first two cards mention pears. The dates run from 2020 to 2024
// for the range tests.
const tCardSpec kCards[] = {
    {"Shopping", "Buy apples and pears", "2020.01.10 10:00:00:000", "2024.05.01 09:00:00:000"},
    {"Garden", "Plant pear trees; water the Apple tree", "2021.03.01 10:00:00:000",
     "2024.05.02 00:30:00:000"},
    {"Apple pie", "Flour, butter, sugar", "2022.07.01 10:00:00:000", "2023.01.01 10:00:00:000"},
    {"Notes", "pineapple juice", "2023.02.01 10:00:00:000", "2023.02.01 10:00:00:000"},
};

class SearchAdvancedTest : public qortest::MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        AddCards();
    }

    // Clears the groups and cards of whichever file cardFile points at, then appends one card per
    // spec to cards without emptying that vector. A caller that wants only the new cards clears
    // cards first, as the last test does.
    void AddCards()
    {
        cardFile->Groups->ClearGroups();
        cardFile->Cards->ClearCards();
        for (const tCardSpec &spec : kCards) {
            TCard *card = cardFile->Cards->AddNewCard(QString::fromLatin1(spec.Title));
            card->SetCreatedAt(QString::fromLatin1(spec.Created));
            card->SetModifiedAt(QString::fromLatin1(spec.Modified));
            // The body goes through a real editor and TRichViewXML, so the card's XML tag holds a
            // saved rich-text document rather than bare text, and CardBodyText has to get the
            // words back out of it.
            TRichViewEdit editor;
            editor.InsertText(QString::fromLatin1(spec.Body));
            TRVDocument document = editor.Document();
            TRichViewXML xml;
            xml.SetRichView(&document);
            xml.SaveToXML(card->XMLtag());
            cards.push_back(card);
        }
        // The group the searches fill; it starts empty, so a run shows exactly what the search put
        // in it.
        group = cardFile->Groups->AddNewGroup(QStringLiteral("Search Results"));
    }

    // Runs one search over cards into group. The callback stands in for the list rebuild: it
    // counts each call in rebuilds and returns the grouped cards in card order.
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

    // Orders titles by the cards vector, not by when cards joined the group; an empty group gives
    // an empty string.
    QString Members() const
    {
        QStringList titles;
        for (TCard *card : cards) {
            if (group->ContainsCard(card))
                titles.append(card->Title());
        }
        return titles.join(QLatin1Char('|'));
    }

    // The searches without a window run on a file of their own; a test with a window points cardFile at the
    // window's file.
    tCardFile searchedFile;
    // Every helper goes through this pointer, so repointing it before AddCards moves the whole
    // fixture onto another file.
    tCardFile *cardFile = &searchedFile;
    std::vector<TCard *> cards;
    tCardGroup *group = nullptr;
    // Times the search asked for a list rebuild during the last Run; reset at the start of each
    // Run.
    int rebuilds = 0;
};

// Titles are searched, and case and whole-word matching are off unless the caller asks; the date
// fields keep their default values.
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
    // A null card gives an empty body rather than an error.
    EXPECT_TRUE(tAdvancedSearch::CardBodyText(nullptr).isEmpty());
}

TEST_F(SearchAdvancedTest, TermsChooseTheCards)
{
    struct Case
    {
        tAdvancedSearchSettings Settings;
        const char *Members;
    };
    // Traced over the cards: "apple" matches as a substring in all four, titles included. Leaving
    // titles out drops "Apple pie", whose body has no apple. Match case keeps only "apples" and
    // "pineapple". Whole words keeps only "Apple tree" and the title "Apple pie". A minus term
    // removes cards with "pear", plus terms must all be present, plain terms need any one of them,
    // and a quoted phrase is matched as one piece.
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
        {Settings("+"), "Shopping|Garden|Apple pie|Notes"}, // a lone sign names no word
        {Settings("juice + -"), "Notes"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Settings.SearchFor.toStdString());
        // Empties the group before each case; otherwise the previous case's members would still be
        // in it.
        for (TCard *card : cards)
            group->RemoveCard(card);
        EXPECT_EQ(Run(c.Settings), QString::fromLatin1(c.Members));
    }
}

TEST_F(SearchAdvancedTest, ResultsAddUpWithoutClearing)
{
    EXPECT_EQ(Run(Settings("sugar")), QStringLiteral("Apple pie"));
    // Notes joins Apple pie, which stays from the first run, because the group is not emptied
    // between searches.
    EXPECT_EQ(Run(Settings("juice")), QStringLiteral("Apple pie|Notes"));
}

TEST_F(SearchAdvancedTest, DateRangesNarrowTheResults)
{
    tAdvancedSearchSettings s = Settings("");
    s.Created = true;
    s.CreatedFrom = QStringLiteral("2021.01.01");
    s.CreatedTo = QStringLiteral("2022.12.31");
    // Created 2021.03.01 and 2022.07.01 fall inside the range; Shopping (2020) and Notes (2023)
    // are left out.
    EXPECT_EQ(Run(s), QStringLiteral("Garden|Apple pie"));

    // A "to" day without a time is that day's midnight: a card changed after it falls outside.
    for (TCard *card : cards)
        group->AddCard(card);
    s = Settings("");
    s.Modified = true;
    s.ModifiedFrom = QStringLiteral("1998.06.13");
    s.ModifiedTo = QStringLiteral("2024.05.02");
    // Garden was modified at 2024.05.02 00:30, half an hour past the "to" midnight, so it drops
    // out although it was put back in the group; Shopping at 2024.05.01 09:00 stays.
    EXPECT_EQ(Run(s), QStringLiteral("Shopping|Apple pie|Notes"));
}

TEST_F(SearchAdvancedTest, UnreadableDateStopsTheSearch)
{
    tAdvancedSearchSettings s = Settings("-juice");
    s.Created = true;
    s.CreatedFrom = QStringLiteral("yesterday");
    s.CreatedTo = QStringLiteral("2030.01.01");
    // A lone minus term picks every card without "juice", so Shopping, Garden and Apple pie are
    // already in the group when "yesterday" fails to parse and the search throws.
    EXPECT_THROW(Run(s), EAdvancedSearchDateError);
    // What was decided before the bad date stays decided.
    EXPECT_EQ(Members(), QStringLiteral("Shopping|Garden|Apple pie"));
}

TEST_F(SearchAdvancedTest, PageOfTheMainWindowKeepsResultsInAGroup)
{
    MakeWindow();
    // Showing the window starts an untitled file; the cards come after it.
    cardFile = &window->CardFile();
    AddCards();
    // Drops the results group that AddCards made, so any results group found below can only come
    // from the page.
    cardFile->Groups->ClearGroups();
    // Starts unmodified, so the later check shows that the search itself marked the file changed.
    window->SetModified(false);
    window->UpdateList();

    QWidget *page = window->pg_tasks_AdvancedSearch();
    auto edit = [page](const char *name) { return page->findChild<QLineEdit *>(QString::fromLatin1(name)); };
    auto check = [page](const char *name) { return page->findChild<QCheckBox *>(QString::fromLatin1(name)); };
    auto button = [page](const char *name) {
        return page->findChild<QToolButton *>(QString::fromLatin1(name));
    };
    EXPECT_EQ(edit("e_AdvSearchResults")->text(), QStringLiteral("Search Results"));
    // The two buttons tell what they do without their hints: by their pictures and their names.
    EXPECT_NE(button("b_AdvSearchGo")->accessibleName(), button("b_AdvSearchClear")->accessibleName());
    EXPECT_NE(button("b_AdvSearchGo")->text(), QStringLiteral("..."));
    EXPECT_NE(button("b_AdvSearchClear")->text(), QStringLiteral("..."));
    EXPECT_FALSE(button("b_AdvSearchGo")->icon().isNull());
    EXPECT_FALSE(button("b_AdvSearchClear")->icon().isNull());
    EXPECT_NE(button("b_AdvSearchGo")->icon().pixmap(16).toImage(),
              button("b_AdvSearchClear")->icon().pixmap(16).toImage());
    // The date boxes default to a fixed earliest created day and to today as the last modified
    // day, in the year.month.day form the search reads.
    EXPECT_EQ(edit("e_AdvSearch_CreatedFrom")->text(), QStringLiteral("1998.06.13"));
    EXPECT_EQ(edit("e_AdvSearch_ModifiedTo")->text(),
              QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd")));
    // Each date box is enabled only while its check box is ticked; two clicks turn it on and off
    // again.
    EXPECT_FALSE(edit("e_AdvSearch_CreatedFrom")->isEnabled());
    check("chb_AdvSearch_Created")->click();
    EXPECT_TRUE(edit("e_AdvSearch_CreatedFrom")->isEnabled());
    check("chb_AdvSearch_Created")->click();
    EXPECT_FALSE(edit("e_AdvSearch_CreatedTo")->isEnabled());

    QTest::keyClicks(edit("e_AdvSearchFor"), QStringLiteral("apple -pear"));
    // Return in the search box runs the search. Over these cards "apple -pear" leaves Apple pie
    // and Notes, hence two rows and a description that quotes the terms.
    QTest::keyClick(edit("e_AdvSearchFor"), Qt::Key_Return);
    tCardGroup *results = cardFile->Groups->GetGroupbyTitle(QStringLiteral("Search Results"));
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->Description(), QStringLiteral("for \"apple -pear\""));
    EXPECT_EQ(window->CurrentGroup(), results);
    EXPECT_EQ(window->LVModel()->rowCount(), 2);
    ASSERT_NE(window->CurrentCard(), nullptr);
    EXPECT_EQ(window->CurrentCard(), window->GetCardFromList(0));
    EXPECT_TRUE(window->Modified());

    // With the results cleared first, a second search replaces them; the group stays the same one.
    window->SetModified(false);
    edit("e_AdvSearchFor")->setText(QStringLiteral("juice"));
    button("b_AdvSearchGo")->click();
    EXPECT_EQ(window->LVModel()->rowCount(), 1);
    EXPECT_EQ(window->GetCardFromList(0)->Title(), QStringLiteral("Notes"));

    // A date box that is no date is reported; the search stops.
    check("chb_AdvSearch_Modified")->click();
    edit("e_AdvSearch_ModifiedFrom")->setText(QStringLiteral("soon"));
    // Answers in advance the message box that the bad date raises.
    PromptHook::PushButton(QMessageBox::Ok);
    button("b_AdvSearchGo")->click();
    ASSERT_FALSE(PromptHook::Shown().isEmpty());
    EXPECT_EQ(PromptHook::Shown().last().kind, PromptHook::Kind::Error);

    // Esc empties the search box; the results button deletes the group and goes back to all cards.
    QTest::keyClick(edit("e_AdvSearchFor"), Qt::Key_Escape);
    EXPECT_TRUE(edit("e_AdvSearchFor")->text().isEmpty());
    button("b_AdvSearchClear")->click();
    EXPECT_EQ(cardFile->Groups->GetGroupbyTitle(QStringLiteral("Search Results")), nullptr);
    EXPECT_EQ(window->CurrentGroup(), nullptr);
    // All four of the window's cards are listed again once no group is selected.
    EXPECT_EQ(window->LVModel()->rowCount(), 4);
}

// The results group is the search's own: a name that is a group of the user's, empty or a special tab is
// refused and that group keeps its cards; the results tab comes and goes with its group.
TEST_F(SearchAdvancedTest, ResultsNeverTakeOverAGroupOfTheUsers)
{
    MakeWindow();
    cardFile = &window->CardFile();
    cards.clear(); // the fixture's cards are not the window's
    AddCards();
    cardFile->Groups->ClearGroups();
    tCardGroup *work = cardFile->Groups->AddNewGroup(QStringLiteral("Work"));
    work->AddCard(cards[2]);
    // Gives each of the file's groups a tab, so Work has one before the searches start.
    window->AddGroupsFromCardfile();
    window->UpdateList();

    QWidget *page = window->pg_tasks_AdvancedSearch();
    auto *searchFor = page->findChild<QLineEdit *>(QStringLiteral("e_AdvSearchFor"));
    auto *results = page->findChild<QLineEdit *>(QStringLiteral("e_AdvSearchResults"));
    auto *go = page->findChild<QToolButton *>(QStringLiteral("b_AdvSearchGo"));
    auto *clear = page->findChild<QToolButton *>(QStringLiteral("b_AdvSearchClear"));
    // Asks for the results to be cleared before each search; that clearing must not empty a group
    // of the user's.
    page->findChild<QCheckBox *>(QStringLiteral("chb_AdvSearch_ClearResults"))->setChecked(true);
    searchFor->setText(QStringLiteral("juice"));
    // The refused names: Work in either case, empty and blank names, and the captions of the
    // special tabs.
    for (const char *name : {"Work", "work", "", "  ", "all", "ungrouped", "new..."}) {
        SCOPED_TRACE(name);
        // Each name starts from an empty prompt record, so exactly one error message is counted
        // for it.
        PromptHook::Reset();
        PromptHook::SetScripted(true);
        results->setText(QString::fromLatin1(name));
        PromptHook::PushButton(QMessageBox::Ok);
        go->click();
        ASSERT_EQ(PromptHook::Shown().size(), 1);
        EXPECT_EQ(PromptHook::Shown().last().kind, PromptHook::Kind::Error);
        clear->click();
        // Clearing after a refused name deletes nothing: Work stays the only group, still holds
        // Apple pie and has not gained Notes, the card "juice" finds.
        ASSERT_EQ(cardFile->Groups->Count(), 1);
        EXPECT_EQ(cardFile->Groups->GetGroup(0), work);
        EXPECT_TRUE(work->ContainsCard(cards[2]));
        EXPECT_FALSE(work->ContainsCard(cards[3]));
    }

    results->setText(QStringLiteral("Found"));
    go->click();
    // A name of its own is accepted and gets a tab that becomes the current one.
    const int tab = window->ts_Groups()->IndexOfTab(QStringLiteral("Found"));
    ASSERT_GE(tab, 0) << "the results group has its tab";
    EXPECT_EQ(window->ts_Groups()->TabIndex(), tab) << "and the strip shows it";
    clear->click();
    EXPECT_EQ(window->ts_Groups()->IndexOfTab(QStringLiteral("Found")), -1);
    // Every tab except "new..." is selected once after the results group is gone.
    for (int i = 0; i < window->ts_Groups()->TabCount(); ++i) {
        if (window->ts_Groups()->Tab(i) != QStringLiteral("new..."))
            window->ts_Groups()->SetTabIndex(i); // no tab may lead to a freed group
    }
    EXPECT_EQ(cardFile->Groups->Count(), 1);

    // Leaves the window unmodified before the fixture tears it down.
    window->SetModified(false);
}
