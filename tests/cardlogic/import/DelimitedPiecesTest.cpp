#include "cardlogic/import/DelimitedImport.h"
#include "model/oCrdBase.h"
#include "model/oCrdCard.h"
#include "model/oCrdCardFile.h"
#include "model/xmltree/RVXMLBase.h"

#include <QDateTime>

#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

class DelimitedPiecesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fSavedClock = CardClock;
        CardClock = [] { return QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 10)); };
    }
    void TearDown() override { CardClock = fSavedClock; }

private:
    std::function<QDateTime()> fSavedClock;
};

struct tImported
{
    // Each card's element as written, its identifier replaced by its number (the one thing two imports at
    // one fixed time may differ in).
    std::vector<QByteArray> Cards;
    qsizetype UnclosedLine = 0;
    std::vector<int> Steps;
};

tImported Import(const QByteArray &Bytes, const tDelimitedCardRecipe &Recipe,
                 const tDelimitedThreads &Threads)
{
    tCardFile file;
    file.SetXMLTags();
    tImported imported;
    const tDelimitedImportOutcome outcome = ImportDelimitedRecords(
        file, Bytes, QLatin1Char(';'), QLatin1Char('"'), Recipe, nullptr, 100,
        [&](int step) {
            imported.Steps.push_back(step);
            return true;
        },
        Threads);
    EXPECT_FALSE(outcome.Cancelled);
    imported.UnclosedLine = outcome.UnclosedLine;
    for (int i = 0; i < file.Cards->CardsCount(); ++i) {
        TCard *card = file.Cards->GetCard(i);
        card->SetUID(QStringLiteral("c%1").arg(i));
        TRVXMLRawByteStringList lines;
        card->XMLtag()->GetDocument(lines, false, true);
        imported.Cards.push_back(lines.Joined());
    }
    return imported;
}

// Records of every shape the reader knows, in a random order: quoted values over several lines (so that
// pieces end inside them), doubled quotes, each kind of line break, blank lines, NULs and control
// characters, characters of two to four bytes, links (whose cards the calling thread makes whole).
QByteArray AwkwardRecords(int Count, unsigned Seed)
{
    static const char *const kShapes[] = {
        "Smith;555-1234\r\n",
        "\"Jones, \"\"Bob\"\"\";\"line one\r\nline two\nline three\";x\r\n",
        "M\xC3\xBCller;\xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80\n",
        "\r\n\r\n",
        "Lee;see www.example.com;and mail@example.org\r\n",
        "Null;a\0b;c\n",
        "\x01\x02 Ctrl ;\t tabbed \t;\x1f\r",
        "\"open\r\n\r\nover blank lines\";after\r\n",
        "\"\";;\n",
        "only\n",
        "\"q\"\"\r\n\"\"\";\"\";\"\r\"\n",
        ";;;\r\n",
    };
    std::mt19937 random(Seed);
    QByteArray bytes = "Name;Phone;Note\r\n";
    for (int i = 0; i < Count; ++i) {
        const std::size_t shape = random() % std::size(kShapes);
        // The NUL is part of its record.
        bytes += shape == 5 ? QByteArray("Null;a\0b;c\n", 11) : QByteArray(kShapes[shape]);
    }
    return bytes;
}

tDelimitedCardRecipe NamesRecipe()
{
    tDelimitedCardRecipe recipe;
    recipe.FirstRow = true;
    recipe.TitleField = 0;
    recipe.WithNames = true;
    recipe.IgnoreBlank = true;
    recipe.Checked = {true, true, true};
    recipe.Names = QStringList{"Name", "Phone", "Note"};
    return recipe;
}

tDelimitedCardRecipe PlainRecipe()
{
    tDelimitedCardRecipe recipe;
    recipe.TitleField = 1;
    recipe.IncludeTitle = true;
    return recipe;
}

} // namespace

// Read in pieces on several threads, a file makes the very cards one reading of it makes, in its order: the
// pieces are as small as a line, or end inside quoted values and multi-byte characters; a quote is left
// open at the end, or opened in the first record and running across many pieces; the file begins with a
// byte-order mark or with blank lines before the line of names.
TEST_F(DelimitedPiecesTest, PiecesReadOnSeveralThreadsMakeTheCardsOfOneReading)
{
    const QByteArray awkward = AwkwardRecords(600, 7);
    const struct
    {
        const char *What;
        QByteArray Bytes;
    } files[] = {
        {"awkward records", awkward},
        {"a quote left open at the end", AwkwardRecords(300, 11) + "Last;\"never closed\r\nat all\r\n"},
        {"a quote open from the first record on", "A;\"" + awkward},
        {"a byte-order mark", "\xEF\xBB\xBF" + AwkwardRecords(300, 13)},
        {"blank lines first", QByteArray(5000, '\n') + AwkwardRecords(300, 17)},
        {"plain lines", QByteArray("x;1\n").repeated(3000)},
    };
    const tDelimitedCardRecipe recipes[] = {NamesRecipe(), PlainRecipe()};
    for (const auto &file : files) {
        for (const tDelimitedCardRecipe &recipe : recipes) {
            const tImported one = Import(file.Bytes, recipe, {1, 0});
            ASSERT_GT(one.Cards.size(), 10u) << file.What;
            for (const qsizetype pieceBytes : {1, 29, 250, 4096}) {
                SCOPED_TRACE(testing::Message() << file.What << ", pieces of " << pieceBytes << " bytes, "
                                                << (recipe.FirstRow ? "names" : "plain"));
                const tImported several = Import(file.Bytes, recipe, {4, pieceBytes});
                EXPECT_EQ(several.UnclosedLine, one.UnclosedLine);
                ASSERT_EQ(several.Cards.size(), one.Cards.size());
                for (std::size_t i = 0; i < one.Cards.size(); ++i)
                    ASSERT_EQ(several.Cards[i], one.Cards[i]) << "card " << i;
                ASSERT_FALSE(several.Steps.empty());
                EXPECT_TRUE(std::is_sorted(several.Steps.begin(), several.Steps.end()));
                EXPECT_EQ(several.Steps.back(), 100);
            }
        }
    }
}

// A file large enough to be shared among threads by itself (the pieces chosen by its size) makes the cards
// one thread makes; cancelled while the threads are at work, it leaves the file as it was.
TEST_F(DelimitedPiecesTest, ALargeFileIsSharedByItselfAndACancelTakesItsCardsOut)
{
    const QByteArray bytes = AwkwardRecords(32000, 23);
    ASSERT_GT(bytes.size(), 512 << 10);
    const tImported one = Import(bytes, NamesRecipe(), {1, 0});
    const tImported several = Import(bytes, NamesRecipe(), {4, 0});
    EXPECT_GT(several.Steps.size(), 2u) << "the file was not read in pieces";
    EXPECT_EQ(several.UnclosedLine, one.UnclosedLine);
    ASSERT_EQ(several.Cards.size(), one.Cards.size());
    for (std::size_t i = 0; i < one.Cards.size(); ++i)
        ASSERT_EQ(several.Cards[i], one.Cards[i]) << "card " << i;

    tCardFile file;
    file.SetXMLTags();
    file.Cards->AddNewCard(QStringLiteral("Kept"));
    int cardsWhenCancelled = 0;
    const tDelimitedImportOutcome stopped =
        ImportDelimitedRecords(file, bytes, QLatin1Char(';'), QLatin1Char('"'), NamesRecipe(), nullptr, 1000,
                               [&](int) {
                                   cardsWhenCancelled = file.Cards->CardsCount();
                                   return cardsWhenCancelled < 100;
                               },
                               {4, 4096});
    EXPECT_TRUE(stopped.Cancelled);
    EXPECT_GE(cardsWhenCancelled, 100);
    ASSERT_EQ(file.Cards->CardsCount(), 1);
    EXPECT_EQ(file.Cards->GetCard(0)->Title(), QStringLiteral("Kept"));
    EXPECT_EQ(file.XMLCards->Items.Count(), 1);
}
