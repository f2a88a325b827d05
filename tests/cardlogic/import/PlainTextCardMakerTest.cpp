#include "cardlogic/import/PlainTextCardMaker.h"

#include "cardlogic/import/ImportedCard.h"
#include "cardlogic/oCustomStyles.h"
#include "model/oCrdBase.h"
#include "model/oCrdCard.h"
#include "model/oCrdCardFile.h"
#include "platform/richview/RVStyle.h"

#include <QDateTime>

#include <functional>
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

namespace {

// Every attribute under Tag, in document order.
QString SubtreeAttrs(const TXMLTag &Tag)
{
    QString out = QString::fromLatin1(Tag.Name) + u'(';
    for (const TXMLAttr &a : Tag.Attr.List())
        out += QString::fromLatin1(a.Name) + u'=' + a.Value.ToString() + u' ';
    out += u')';
    for (const auto &child : Tag.Items.List())
        out += SubtreeAttrs(*child);
    return out;
}

// Calls Visit on Tag and every element under it.
void ForEachTag(TXMLTag &Tag, const std::function<void(TXMLTag &)> &Visit)
{
    Visit(Tag);
    for (const auto &child : Tag.Items.List())
        ForEachTag(*child, Visit);
}

} // namespace

// The cards the maker makes hold its attribute lists (the style sheet and the document's) rather than
// copies; whichever way one card's attributes are changed, neither its siblings nor the cards the maker
// makes afterwards see the change, and the cards outlive the maker.
TEST_F(PlainTextCardMakerTest, CardsSharingTheMakersListsNeverSeeAnotherCardsChange)
{
    struct Case
    {
        const char *what;
        std::function<void(TXMLTag &)> change;
    };
    const Case cases[] = {
        {"every attribute's value in a walk",
         [](TXMLTag &t) {
             for (TXMLAttr &a : t.Attr.MutableList())
                 a.Value = QStringLiteral("changed");
         }},
        {"a found attribute's value",
         [](TXMLTag &t) {
             if (!t.Attr.IsEmpty())
                 t.Attr.FindMutableAttrOfName(t.Attr.Items(0)->Name.Bytes())->Value =
                     QStringLiteral("changed");
         }},
        {"an attribute added", [](TXMLTag &t) { t.Attr.AddAttr("changed", QStringLiteral("1")); }},
        {"an attribute deleted",
         [](TXMLTag &t) {
             if (!t.Attr.IsEmpty())
                 t.Attr.Delete(0);
         }},
        {"all attributes cleared", [](TXMLTag &t) { t.Attr.Clear(); }},
    };
    const TRVStyle custom = LayoutCustomStyles();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        tCardFile file;
        file.SetXMLTags();
        std::vector<QString> before;
        {
            tPlainTextCardMaker maker(CardEditorDefaultStyle(custom));
            ASSERT_TRUE(maker.MakesElements());
            for (int i = 0; i < 3; ++i)
                maker.Add(file, QStringLiteral("Card %1").arg(i), QStringLiteral("Line %1").arg(i));
            // The cards do share (the card's own attributes aside): otherwise this test would prove nothing.
            int shared = 0;
            for (const auto &child : file.Cards->GetCard(2)->XMLtag()->Items.List())
                ForEachTag(*child, [&](TXMLTag &t) {
                    EXPECT_TRUE(t.Attr.IsEmpty() || t.Attr.SharedWithOthers()) << t.Name.constData();
                    shared += t.Attr.IsEmpty() ? 0 : 1;
                });
            ASSERT_GE(shared, 2);
            for (int i = 0; i < 3; ++i)
                before.push_back(SubtreeAttrs(*file.Cards->GetCard(i)->XMLtag()));

            ForEachTag(*file.Cards->GetCard(1)->XMLtag(), c.change);
            EXPECT_NE(SubtreeAttrs(*file.Cards->GetCard(1)->XMLtag()), before[1]);
            EXPECT_EQ(SubtreeAttrs(*file.Cards->GetCard(0)->XMLtag()), before[0]);
            EXPECT_EQ(SubtreeAttrs(*file.Cards->GetCard(2)->XMLtag()), before[2]);

            // A card made afterwards is still the one the document writer makes.
            tCardFile expected;
            expected.SetXMLTags();
            AddPlainTextCard(expected, QStringLiteral("Later"), QStringLiteral("Line"),
                             CardEditorDefaultStyle(custom));
            tCardFile later;
            later.SetXMLTags();
            maker.Add(later, QStringLiteral("Later"), QStringLiteral("Line"));
            EXPECT_EQ(Saved(later), Saved(expected));
        }
        // The maker gone, its cards keep their lists.
        EXPECT_EQ(SubtreeAttrs(*file.Cards->GetCard(0)->XMLtag()), before[0]);
        EXPECT_EQ(SubtreeAttrs(*file.Cards->GetCard(2)->XMLtag()), before[2]);
    }
}
