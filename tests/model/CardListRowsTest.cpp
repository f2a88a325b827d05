#include "model/CardListRows.h"

#include "model/oCrd.h"
#include "model/xmltree/RVXMLBase.h"
#include "support/SortCards.h"

#include <QLocale>

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

using qortest::kCards;
using qortest::tCardSpec;

QStringList Titles(const TCards &cards)
{
    QStringList titles;
    for (const TCards::Entry &e : cards.List())
        titles << e.Card->Title();
    return titles;
}

QStringList Split(const char *titles)
{
    return QString::fromUtf8(titles).split(QLatin1Char('|'), Qt::SkipEmptyParts);
}

class CardListRows : public testing::Test
{
protected:
    void SetUp() override
    {
        // Title order and upper case follow the locale; the rows below are those of English.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        for (const tCardSpec &spec : kCards) {
            TCard *card = file.Cards->AddNewCard(QString::fromUtf8(spec.Title));
            card->SetCreatedAt(QString::fromLatin1(spec.Created));
            card->SetModifiedAt(QString::fromLatin1(spec.Modified));
            card->SetIconID(spec.Icon);
        }
        fruit = file.Groups->AddNewGroup(QStringLiteral("Fruit"));
        fruit->AddCard(Card("Banana"));
        fruit->AddCard(Card("apple"));
        fruit->AddCard(Card("Cherry pie"));
    }

    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    TCard *Card(const char *title) const { return file.Cards->GetCardbyTitle(QString::fromUtf8(title)); }

    tCardFile file;
    tCardGroup *fruit = nullptr;
};

} // namespace

// One list rebuilt step after step, as typing into the filter box rebuilds it, shows after every step what
// a list rebuilt afresh shows: each change between two rebuilds (of the cards, the groups, the order, the
// query or the list itself) is seen, and every entry carries its card's UID.
TEST_F(CardListRows, EachRebuildShowsWhatAFreshRebuildShows)
{
    using tTab = tCardListQuery::tTab;
    TCards visible(*file.Cards);
    tCardListRows rows;
    struct Step
    {
        const char *What;
        std::function<void()> Change; // made before the rebuild; may be empty
        tTab Tab;
        const char *Filter;
        bool WholeWords;
        bool FromStart;
        int SortBy;
        const char *Rows;
    };
    const Step steps[] = {
        {"every card by title", {}, tTab::All, "", false, false, 0, "an apple|apple|Banana|Café|Cherry pie"},
        {"by creation", {}, tTab::All, "", false, false, 1, "Café|an apple|Banana|Cherry pie|apple"},
        {"by modification", {}, tTab::All, "", false, false, 2, "apple|Café|Cherry pie|Banana|an apple"},
        {"by icon", {}, tTab::All, "", false, false, 3, "apple|an apple|Cherry pie|Banana|Café"},
        {"the group", {}, tTab::Group, "", false, false, 0, "apple|Banana|Cherry pie"},
        {"the group by creation", {}, tTab::Group, "", false, false, 1, "Banana|Cherry pie|apple"},
        {"no group", {}, tTab::Ungrouped, "", false, false, 0, "an apple|Café"},
        {"a tab that is none", {}, tTab::Nothing, "", false, false, 0, ""},
        // A title passes when it holds the text anywhere, in any letter case.
        {"a", {}, tTab::All, "a", false, false, 0, "an apple|apple|Banana|Café"},
        {"an", {}, tTab::All, "an", false, false, 0, "an apple|Banana"},
        {"an at the start", {}, tTab::All, "an", false, true, 0, "an apple"},
        {"an as a word", {}, tTab::All, "an", true, false, 0, "an apple"},
        {"APPLE as a word", {}, tTab::All, "APPLE", true, false, 2, "apple|an apple"},
        {"apple as a word at the start", {}, tTab::All, "apple", true, true, 0, "apple"},
        {"PLE in the group", {}, tTab::Group, "PLE", false, false, 0, "apple"},
        {"an in no group", {}, tTab::Ungrouped, "an", false, false, 1, "an apple"},
        // Upper case by the locale's rules: the accented letter matches its other case.
        {"café", {}, tTab::All, "café", false, false, 0, "Café"},
        {"É", {}, tTab::All, "É", false, false, 0, "Café"},
        {"a character no title holds", {}, tTab::All, "\xef\xbf\xbf", false, false, 0, ""},
        {"a", {}, tTab::All, "a", false, false, 0, "an apple|apple|Banana|Café"},
        {"the list's entries reversed by another hand",
         [&] {
             std::vector<TCards::Entry> entries = visible.TakeEntries();
             std::reverse(entries.begin(), entries.end());
             visible.SetEntries(std::move(entries));
         },
         tTab::All, "a", false, false, 0, "an apple|apple|Banana|Café"},
        {"a card renamed", [&] { Card("Banana")->SetTitle(QStringLiteral("Mango")); }, tTab::All, "a", false,
         false, 0, "an apple|apple|Café|Mango"},
        {"a card added", [&] { file.Cards->AddNewCard(QStringLiteral("Apricot")); }, tTab::All, "ap", false,
         false, 0, "an apple|apple|Apricot"},
        {"a card deleted", [&] { file.Cards->DeleteCard(Card("apple")); }, tTab::All, "ap", false, false, 0,
         "an apple|Apricot"},
        {"a card joins the group", [&] { fruit->AddCard(Card("an apple")); }, tTab::Group, "ap", false, false,
         0, "an apple"},
        {"a card leaves the group", [&] { fruit->RemoveCard(Card("an apple")); }, tTab::Group, "", false,
         false, 0, "Cherry pie|Mango"},
        {"no group after the change", {}, tTab::Ungrouped, "", false, false, 0, "an apple|Apricot|Café"},
        {"a card's UID changed", [&] { Card("Café")->SetUID(QStringLiteral("{new-uid}")); }, tTab::All, "",
         false, false, 0, "an apple|Apricot|Café|Cherry pie|Mango"},
        {"an entry taken out of the list", [&] { visible.Delete(1); }, tTab::All, "", false, false, 0,
         "an apple|Apricot|Café|Cherry pie|Mango"},
        {"the list emptied", [&] { visible.Clear(); }, tTab::All, "e", false, false, 0,
         "an apple|Cherry pie"},
        {"the list sorted by its own", [&] { visible.SetSortBy(1); }, tTab::All, "", false, false, 1,
         "Café|an apple|Mango|Cherry pie|Apricot"},
        {"every card deleted", [&] { file.Cards->ClearCards(); }, tTab::All, "", false, false, 1, ""},
    };
    for (const Step &step : steps) {
        if (step.Change)
            step.Change();
        tCardListQuery query;
        query.Tab = step.Tab;
        query.Group = step.Tab == tTab::Group ? fruit : nullptr;
        query.Filter = QString::fromUtf8(step.Filter);
        query.WholeWords = step.WholeWords;
        query.FromStart = step.FromStart;
        // Setting the order sorts the list: only a new order is set, so that a change made to the list stays.
        if (visible.SortBy() != step.SortBy)
            visible.SetSortBy(step.SortBy);
        rows.Rebuild(file, query, visible);
        EXPECT_EQ(Titles(visible), Split(step.Rows)) << step.What;
        for (int i = 0; i < visible.Count(); ++i)
            EXPECT_EQ(visible.EntryUID(i), visible.GetCard(i)->UID()) << step.What << " " << i;
        // The same query on a list never rebuilt before.
        TCards fresh(nullptr);
        fresh.SetSortBy(step.SortBy);
        tCardListRows freshRows;
        freshRows.Rebuild(file, query, fresh);
        EXPECT_EQ(Titles(fresh), Titles(visible)) << step.What;
    }
}
