/*
 * Tests how a delimited-file recipe turns one record into a card's title and body, and how a whole
 * import run adds cards to a card file. MakeCard gets records split on semicolons and reports
 * whether the record makes a card at all. ImportDelimitedRecords reads the bytes and calls the
 * step callback with progress up to the given total. A false return from that callback cancels the
 * run and removes every card the run added, leaving earlier cards in place.
 */
#include "cardlogic/import/DelimitedImport.h"

#include "model/oCrdCard.h"
#include "model/oCrdCardFile.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

QStringList Fields(const char *line)
{
    return QString::fromUtf8(line).split(QLatin1Char(';'));
}

QStringList Titles(const tCardFile &file)
{
    QStringList titles;
    for (int i = 0; i < file.Cards->CardsCount(); ++i)
        titles << file.Cards->GetCard(i)->Title();
    return titles;
}

} // namespace

// With the names recipe, the first row holds the names, field 0 is the title and stays out of the
// body, and blank fields are skipped. Only checked fields are written, as "Name:   value" lines,
// so the unchecked Note never appears and any fields beyond the names are dropped. The plain
// recipe has no names; it takes field 1 as the title and writes every field on its own CRLF line.
TEST(DelimitedImportTest, TheRecipeShapesEachRecordsCard)
{
    tDelimitedCardRecipe names;
    names.FirstRow = true;
    names.TitleField = 0;
    names.WithNames = true;
    names.IgnoreBlank = true;
    names.Checked = {true, true, false};
    names.Names = Fields("Name;Phone;Note");
    tDelimitedCardRecipe plain;
    plain.TitleField = 1;
    plain.IncludeTitle = true;
    // Index is the record's number. With FirstRow set, index 0 is the names line and makes no
    // card, and index -1 makes none either. A record lacking the title field gets the title
    // "undefined".
    const struct
    {
        const char *What;
        const tDelimitedCardRecipe &Recipe;
        int Index;
        const char *Record;
        bool Makes;
        const char *Title;
        const char *Body;
    } cases[] = {
        {"the line of names", names, 0, "Name;Phone;Note", false, "", ""},
        {"names, title left out", names, 1, "Smith;555;x", true, "Smith", "Phone:   555\r\n"},
        {"a blank field left out", names, 2, "Jones; \t;x", true, "Jones", ""},
        {"more fields than names", names, 3, "Lee;1;2;3", true, "Lee", "Phone:   1\r\n"},
        {"no names, title kept", plain, 0, "a;b;c", true, "b", "a\r\nb\r\nc\r\n"},
        {"no title field", plain, 1, "only", true, "undefined", "only\r\n"},
        {"before the first record", plain, -1, "a;b", false, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        QString title;
        QString body;
        EXPECT_EQ(c.Recipe.MakeCard(c.Index, Fields(c.Record), title, body), c.Makes);
        EXPECT_EQ(title, QString::fromUtf8(c.Title));
        EXPECT_EQ(body, QString::fromUtf8(c.Body));
    }
}

TEST(DelimitedImportTest, ARunAddsTheRecordsCardsOrTakesThemOutWhenCancelled)
{
    // The quote opened on the third line is never closed before the end, so its value takes in
    // "Rest;0", which makes no card of its own.
    const QByteArray bytes = "Name;Phone\r\nSmith;555\r\nJones;\"777\r\nand more\r\nRest;0\r\n";
    tDelimitedCardRecipe recipe;
    recipe.FirstRow = true;
    recipe.Checked = {true, true};
    recipe.Names = Fields("Name;Phone");

    tCardFile file;
    file.SetXMLTags();
    file.Cards->AddNewCard(QStringLiteral("Kept"));
    std::vector<int> steps;
    // The 10 is the step total, and the last step reported must equal it.
    const tDelimitedImportOutcome done = ImportDelimitedRecords(
        file, bytes, QLatin1Char(';'), QLatin1Char('"'), recipe, nullptr, 10, [&](int step) {
            steps.push_back(step);
            return true;
        });
    EXPECT_FALSE(done.Cancelled);
    // The quote opened on the third line is closed by the end of the file.
    EXPECT_EQ(done.UnclosedLine, 3);
    EXPECT_EQ(Titles(file), (QStringList{"Kept", "Smith", "Jones"}));
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back(), 10);

    // Cancelled once a card was made: the cards made so far go, the card already there stays.
    tCardFile cancelled;
    cancelled.SetXMLTags();
    cancelled.Cards->AddNewCard(QStringLiteral("Kept"));
    int cardsWhenCancelled = 0;
    // Without a quote character the same bytes split at each line. The callback cancels once two
    // cards exist (Kept plus one new card), and the run must then take out every card it made.
    const tDelimitedImportOutcome stopped = ImportDelimitedRecords(
        cancelled, bytes, QLatin1Char(';'), std::nullopt, recipe, nullptr, 1000, [&](int) {
            cardsWhenCancelled = cancelled.Cards->CardsCount();
            return cardsWhenCancelled < 2;
        });
    EXPECT_TRUE(stopped.Cancelled);
    EXPECT_EQ(cardsWhenCancelled, 2);
    EXPECT_EQ(Titles(cancelled), QStringList{"Kept"});
}
