#include "cardlogic/import/PlainTextCardMaker.h"

#include "cardlogic/import/ImportedCard.h"
#include "cardlogic/oCustomStyles.h"
#include "model/oCrdBase.h"
#include "model/oCrdCard.h"
#include "model/oCrdCardFile.h"
#include "platform/richview/RVStyle.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

// The card file as saved, its one card's identifier replaced: the only thing two cards made at one
// fixed time may differ in.
QByteArray Saved(tCardFile &file)
{
    for (int i = 0; i < file.Cards->CardsCount(); ++i)
        file.Cards->GetCard(i)->SetUID(QStringLiteral("c%1").arg(i));
    return file.SaveToBytes();
}

class PlainTextCardMakerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fSavedClock = CardClock;
        CardClock = [] { return QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)); };
    }
    void TearDown() override { CardClock = fSavedClock; }

private:
    std::function<QDateTime()> fSavedClock;
};

} // namespace

// The maker copies what every linkless card shares and swaps in the lines; whatever the text, the
// title and the style sheet, the stored card must be the one the whole way through the document and
// its writer stores (for every text in a row with one maker, so a card with a link in between cannot
// leave its link style behind).
TEST_F(PlainTextCardMakerTest, MakesTheCardTheDocumentWriterMakes)
{
    const QStringList texts = {
        QString(),
        QStringLiteral("a"),
        QStringLiteral("Milk\r\nBread\r\n"),
        QStringLiteral("one\rtwo\nthree\r\n\r\nfour\n\r"),
        QStringLiteral("see www.example.com now\r\nand no link here"),
        QStringLiteral("plain first\r\nanna@example.org"),
        QStringLiteral("card:Smith phone:555"),
        QStringLiteral("Dr. Smith weighs 82.5 kg: 3 a.m."),
        QStringLiteral("M\u00fcller \u65e5\u672c \U0001F600 \u2018quoted\u2019"),
        QStringLiteral("tab\there \x01 control \x1f"),
        QStringLiteral("<&> \"quoted\" it's a{[gt]}b > c"),
        QString(20000, QLatin1Char('w')) + QStringLiteral("\r\nend"),
    };
    const QStringList titles = {QStringLiteral("Title"), QString(), QStringLiteral("a > b"),
                                QStringLiteral("{[gt]}"), QStringLiteral("M\u00fcller")};
    struct Sheet
    {
        const char *name;
        std::shared_ptr<const TRVStyle> style;
    };
    const TRVStyle custom = LayoutCustomStyles();
    auto eightBit = std::make_shared<TRVStyle>(*CardEditorDefaultStyle(custom));
    eightBit->TextStyles[0].Unicode = false;
    const Sheet sheets[] = {{"the card editor's", CardEditorDefaultStyle(custom)},
                            {"a fresh one", nullptr},
                            {"8-bit text", eightBit}};
    for (const Sheet &sheet : sheets) {
        tPlainTextCardMaker maker(sheet.style);
        for (qsizetype i = 0; i < texts.size(); ++i) {
            SCOPED_TRACE(testing::Message() << sheet.name << " style sheet, text " << i);
            const QString &title = titles[i % titles.size()];
            tCardFile expected;
            expected.SetXMLTags();
            AddPlainTextCard(expected, title, texts[i], sheet.style);
            tCardFile made;
            made.SetXMLTags();
            const TCard *card = maker.Add(made, title, texts[i]);
            ASSERT_EQ(made.Cards->CardsCount(), 1);
            EXPECT_EQ(card, made.Cards->GetCard(0));
            EXPECT_EQ(card->Title(), title);
            EXPECT_EQ(card->CreatedAt(), expected.Cards->GetCard(0)->CreatedAt());
            EXPECT_EQ(Saved(made), Saved(expected));
        }
    }
}
