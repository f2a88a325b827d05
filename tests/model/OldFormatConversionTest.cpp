/*
 * Tests the helpers that turn old cards into version 4 values. OldDateTimeToCardTime turns a day
 * number into "yyyy.MM.dd hh:mm:ss:zzz" text, and IsRtfBody and OldBodyPlainLines classify and
 * split bodies. ConvertOldCards checks every card against the heap before passing any card to the
 * sink callback. It then calls the sink once per card in list order, stops at the first sink
 * failure, reports progress and counts dates it left empty.
 */
#include "OldFormatTestSupport.h"
#include "model/OldCardConversion.h"
#include "model/OldFormatValues.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace oldformattest;

namespace {

// Day 0 is 1899.12.30 at midnight, and the fraction gives the time of day. For negative values the
// fraction still runs forward: -1.25 is one day back, plus six hours. Values round to
// milliseconds, so 0.99999999999 becomes the next midnight. The accepted range runs from the year
// 100 to the end of 9999.
TEST(OldFormatConversion, CardTimeTexts)
{
    const struct
    {
        double value;
        const char *text; // nullptr: refused
    } cases[] = {
        {40000.5, "2009.07.06 12:00:00:000"},
        {0, "1899.12.30 00:00:00:000"},
        {40123.25034722222, "2009.11.06 06:00:30:000"},
        {45000.999988426, "2023.03.15 23:59:59:000"},
        {-1.25, "1899.12.29 06:00:00:000"},
        {-657434, "0100.01.01 00:00:00:000"},
        {2958465.99999999, "9999.12.31 23:59:59:999"},
        {0.99999999999, "1899.12.31 00:00:00:000"},
        {-657434.5, nullptr},
        {2958466, nullptr},
        {1e300, nullptr},
        {-1e300, nullptr},
        {std::numeric_limits<double>::quiet_NaN(), nullptr},
        {std::numeric_limits<double>::infinity(), nullptr},
    };
    for (const auto &c : cases) {
        // A refused value must leave the output text as it was.
        QString text = QStringLiteral("untouched");
        EXPECT_EQ(OldDateTimeToCardTime(c.value, &text), c.text != nullptr) << c.value;
        EXPECT_EQ(text, c.text ? QString::fromLatin1(c.text) : QStringLiteral("untouched")) << c.value;
    }
}

// RTF is recognised only by an exact, case-sensitive "{\rtf" at byte 0, so bodies shorter than
// five bytes are never RTF.
TEST(OldFormatConversion, RtfIsToldByTheFirstFiveBytes)
{
    const struct
    {
        QByteArray body;
        bool rtf;
    } cases[] = {
        {"{\\rtf1\\ansi x}\r\n", true},
        {"{\\rtf", true},
        {" {\\rtf1}", false},
        {"{\\RTF1}", false},
        {"{\\rt", false},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsRtfBody(c.body), c.rtf) << c.body.toStdString();
    // Lines split on CRLF, and the final CRLF adds no trailing empty line. Byte 0x80 must come
    // back as U+20AC.
    EXPECT_EQ(OldBodyPlainLines("a\r\n\r\nM\xFCller \x80\r\n"),
              (QStringList{QStringLiteral("a"), QString(), QStringLiteral("M\u00FCller \u20AC")}));
}

class OldCardConversion : public OldFormatFixture
{
protected:
    // The phone number is derived from the title, so every card's phone is distinct and checkable.
    void AddCard(const QString &title, double created, double lastOpen, TColor color, const QStringList &body)
    {
        auto crd = std::make_unique<TCrd>();
        crd->SetID(title);
        crd->SetCreatedAt(created);
        crd->SetLastOpenAt(lastOpen);
        crd->SetColor(color);
        crd->SetPhoneNr(title + QStringLiteral(" phone"));
        QString error;
        ASSERT_TRUE(crd->StringListToHeap(body, &error));
        OldFormatCards()->AddCrd(std::move(crd));
    }

    // The heap is created before the cards, because AddCard stores each body in it.
    void SetUp() override
    {
        OldFormatFixture::SetUp();
        QString error;
        ASSERT_TRUE(NewHeapFile(&error));
        AddCard(QStringLiteral("rich"), 40000.5, 0, 0x00FF00, {QStringLiteral("{\\rtf1 x}")});
        // The leading space makes this body plain text despite the RTF inside.
        AddCard(QStringLiteral("plain"), 40123.25034722222, 40000.5, clNone, {QStringLiteral(" {\\rtf1 x}")});
        // A single empty line is stored as just CRLF.
        AddCard(QStringLiteral("third"), 1, 2, clWindow, {QString()});
    }

    std::vector<TOldCardValues> fMade;
};

TEST_F(OldCardConversion, EveryCardReachesTheSinkInOrder)
{
    QString error;
    ASSERT_TRUE(ConvertOldCards(
        *OldFormatCards(), CurrentHeapFileName(),
        [this](const TOldCardValues &card, QString *) {
            fMade.push_back(card);
            return true;
        },
        &fProgress, &error))
        << error.toStdString();
    ASSERT_EQ(fMade.size(), 3u);
    EXPECT_EQ(fMade[0].Title, QStringLiteral("rich"));
    EXPECT_EQ(fMade[0].CreatedAt, QStringLiteral("2009.07.06 12:00:00:000"));
    // ModifiedAt comes from LastOpenAt; a value of 0 gives day 0.
    EXPECT_EQ(fMade[0].ModifiedAt, QStringLiteral("1899.12.30 00:00:00:000"));
    EXPECT_EQ(fMade[0].PhoneNr, QStringLiteral("rich phone"));
    EXPECT_EQ(fMade[0].Background, 0x00FF00);
    EXPECT_TRUE(fMade[0].BodyIsRtf);
    EXPECT_EQ(fMade[0].Body, QByteArray("{\\rtf1 x}\r\n"));
    EXPECT_EQ(fMade[1].CreatedAt, QStringLiteral("2009.11.06 06:00:30:000"));
    EXPECT_EQ(fMade[1].ModifiedAt, QStringLiteral("2009.07.06 12:00:00:000"));
    EXPECT_EQ(fMade[1].Background, clNone);
    EXPECT_FALSE(fMade[1].BodyIsRtf);
    EXPECT_EQ(fMade[2].Background, clWindow);
    EXPECT_EQ(fMade[2].Body, QByteArray("\r\n"));
    // Progress runs from 0 to Count - 1 = 2, one position per card, and is stopped when the
    // conversion ends.
    EXPECT_EQ(fProgress.Caption, QStringLiteral("Converting to version 4"));
    EXPECT_EQ(fProgress.Maximum, 2);
    EXPECT_EQ(fProgress.Positions, (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(fProgress.Running);
}

// All cards are checked before the sink is first called. A bad third card therefore means no calls
// at all, and the error names that card's title in quotes.
TEST_F(OldCardConversion, NothingIsMadeWhenAnyCardFailsTheCheck)
{
    const struct
    {
        const char *name;
        double created;
        qint32 adr;
        const char *message;
    } cases[] = {
        {"body past the heap", 1, 1000, "outside the heap"},
    };
    for (const auto &c : cases) {
        OldFormatCards()->Crd(2)->SetCreatedAt(c.created);
        OldFormatCards()->Crd(2)->SetADR(c.adr);
        QString error;
        int calls = 0;
        EXPECT_FALSE(ConvertOldCards(
            *OldFormatCards(), CurrentHeapFileName(),
            [&calls](const TOldCardValues &, QString *) {
                ++calls;
                return true;
            },
            nullptr, &error))
            << c.name;
        EXPECT_EQ(calls, 0) << c.name;
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.message))) << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("\"third\""))) << error.toStdString();
    }
}

// A date out of range does not stop the conversion. The card still reaches the sink with that date
// left empty, and the empty dates are counted.
TEST_F(OldCardConversion, DatesThatDoNotConvertAreLeftEmptyAndCounted)
{
    OldFormatCards()->Crd(0)->SetLastOpenAt(-1e6);
    OldFormatCards()->Crd(2)->SetCreatedAt(1e300);
    QString error;
    // Starting at -1 shows that the count was written, not just left at zero.
    int emptyDates = -1;
    ASSERT_TRUE(ConvertOldCards(
        *OldFormatCards(), CurrentHeapFileName(),
        [this](const TOldCardValues &card, QString *) {
            fMade.push_back(card);
            return true;
        },
        nullptr, &error, &emptyDates))
        << error.toStdString();
    EXPECT_EQ(emptyDates, 2);
    ASSERT_EQ(fMade.size(), 3u);
    EXPECT_EQ(fMade[0].CreatedAt, QStringLiteral("2009.07.06 12:00:00:000"));
    EXPECT_TRUE(fMade[0].ModifiedAt.isEmpty());
    EXPECT_FALSE(fMade[1].CreatedAt.isEmpty());
    EXPECT_TRUE(fMade[2].CreatedAt.isEmpty());
    EXPECT_EQ(fMade[2].Title, QStringLiteral("third"));
    // The message is worded in the singular for one card and in the plural otherwise.
    EXPECT_EQ(OldDatesLeftEmptyMessage(2),
              QStringLiteral("The dates of 2 cards could not be converted and were left empty."));
    EXPECT_EQ(OldDatesLeftEmptyMessage(1),
              QStringLiteral("The date of 1 card could not be converted and was left empty."));
}

// The sink's own error text becomes the result. No card after the failing one reaches the sink,
// and progress is still stopped.
TEST_F(OldCardConversion, SinkFailureStopsTheConversion)
{
    QString error;
    int calls = 0;
    EXPECT_FALSE(ConvertOldCards(
        *OldFormatCards(), CurrentHeapFileName(),
        [&calls](const TOldCardValues &, QString *sinkError) {
            if (++calls == 2) {
                *sinkError = QStringLiteral("body does not load");
                return false;
            }
            return true;
        },
        &fProgress, &error));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(error, QStringLiteral("body does not load"));
    EXPECT_FALSE(fProgress.Running);
}

} // namespace
