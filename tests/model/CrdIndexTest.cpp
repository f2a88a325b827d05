#include "OldFormatTestSupport.h"
#include "model/OldFormatValues.h"
#include "model/v3_oCrd.h"

#include <QBuffer>

#include <cmath>
#include <gtest/gtest.h>

using namespace oldformattest;

namespace {

using CrdIndex = OldFormatFixture;

TEST_F(CrdIndex, NewCardDefaults)
{
    const TCrd crd;
    EXPECT_EQ(crd.ADR(), 1);
    EXPECT_EQ(crd.SIZ(), 0);
    EXPECT_EQ(crd.Color(), clNone);
    EXPECT_EQ(crd.LastOpenAt(), 0);
    EXPECT_NEAR(crd.CreatedAt(), kTestNow, 2e-6);
    EXPECT_TRUE(crd.UID().startsWith(QStringLiteral("40000-5"))) << crd.UID().toStdString();
}

TEST_F(CrdIndex, EntryLinesAreWrittenExactly)
{
    TCrd full;
    full.SetID(QStringLiteral("Title\r\nwith break"));
    full.SetUID(QStringLiteral("40123-25"));
    full.SetPUID(QStringLiteral("p"));
    full.SetADR(0);
    full.SetSIZ(12);
    full.SetColor(clWindow);
    full.SetCreatedAt(40123.25);
    full.SetLastOpenAt(40124.5);
    full.SetPhoneNr(QStringLiteral("555\n1234"));
    EXPECT_EQ(full.IndexEntry(), QByteArray("<~TITLE~>Title  with break\r\n"
                                            "<~UID~>40123-25\r\n"
                                            "<~PUID~>p\r\n"
                                            "<~ADR~>0\r\n"
                                            "<~SIZ~>12\r\n"
                                            "<~COLOR~>-16777211\r\n"
                                            "<~CREATED~>40123.2500000000\r\n"
                                            "<~LAST OPEN~>40124.5000000000\r\n"
                                            "<~PHONE~>555 1234\r\n"
                                            "\r\n"));

    TCrd bare;
    bare.SetUID(QStringLiteral("u"));
    bare.SetCreatedAt(0);
    EXPECT_EQ(bare.IndexEntry(), QByteArray("<~TITLE~>\r\n<~UID~>u\r\n<~ADR~>1\r\n<~SIZ~>0\r\n\r\n"));

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(bare.AddToFile(buffer));
    EXPECT_EQ(buffer.data(), bare.IndexEntry());
}

TEST_F(CrdIndex, IndexRoundTripKeepsEveryField)
{
    TCrdList list;
    const struct
    {
        const char *title;
        const char *puid;
        qint32 adr, siz;
        TColor color;
        double created, lastOpen;
        const char *phone;
    } cards[] = {
        {"M\xC3\xBCller & Co", "", 0, 10, clNone, 40123.25, 0, ""},
        {"same", "x-1", 10, 3, 0x00FF00, 36526.999988426, 40000.000011574, "+49 (89) 1234"},
        {"same", "", 13, 1, clWindow, -1.25, 2958465.5, "0"},
    };
    for (const auto &c : cards) {
        auto crd = std::make_unique<TCrd>();
        crd->SetID(QString::fromUtf8(c.title));
        crd->SetPUID(QString::fromUtf8(c.puid));
        crd->SetADR(c.adr);
        crd->SetSIZ(c.siz);
        crd->SetColor(c.color);
        crd->SetCreatedAt(c.created);
        crd->SetLastOpenAt(c.lastOpen);
        crd->SetPhoneNr(QString::fromUtf8(c.phone));
        list.AddCrd(std::move(crd));
    }
    const QString indexFile = UserFile(QStringLiteral("cards.~i"));
    QString error;
    ASSERT_TRUE(list.SaveListToFile(indexFile, &error)) << error.toStdString();

    TCrdList back;
    ASSERT_TRUE(back.ReadListFromFile(indexFile, &fPrompts, &fProgress, &error));
    EXPECT_TRUE(fPrompts.Messages.isEmpty());
    EXPECT_EQ(fProgress.Caption, QStringLiteral("Open version 3 file"));
    EXPECT_FALSE(fProgress.Running);
    ASSERT_EQ(back.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        const TCrd &a = *list.Crd(i);
        const TCrd &b = *back.Crd(i);
        EXPECT_EQ(back.Title(i), a.ID());
        EXPECT_EQ(b.ID(), a.ID());
        EXPECT_EQ(b.UID(), a.UID());
        EXPECT_EQ(b.PUID(), a.PUID());
        EXPECT_EQ(b.ADR(), a.ADR());
        EXPECT_EQ(b.SIZ(), a.SIZ());
        EXPECT_EQ(b.Color(), a.Color());
        EXPECT_NEAR(b.CreatedAt(), a.CreatedAt(), 1e-10);
        EXPECT_NEAR(b.LastOpenAt(), a.LastOpenAt(), 1e-10);
        EXPECT_EQ(b.PhoneNr(), a.PhoneNr());
    }
}

TEST_F(CrdIndex, ReadingIndexTexts)
{
    const struct
    {
        const char *name;
        QByteArray text;
        bool versionMessage;
        const char *titles;
    } cases[] = {
        {"every card without a body is dropped",
         CrLf("<~QOR CARDFILE QOR FILE VERSION~>3\n<~TITLE~>a\n<~SIZ~>0\n\n<~TITLE~>b\n<~SIZ~>-4\n"), false,
         ""},
        {"count line and other lines before the first card",
         CrLf("<~QOR CARDFILE QOR FILE VERSION~>3\n<~CARDS COUNT~>2\n<~SIZ~>5\njunk\n<~TITLE~>a\n<~SIZ~>1\n"),
         false, "a"},
        {"wrong version is reported and read anyway",
         CrLf("<~QOR CARDFILE QOR FILE VERSION~>2\n<~TITLE~>a\n<~SIZ~>1\n"), true, "a"},
        {"empty index", QByteArray(), true, ""},
        {"UTF-8 byte-order mark",
         QByteArray("\xEF\xBB\xBF") +
             CrLf("<~QOR CARDFILE QOR FILE VERSION~>3\n<~TITLE~>\xE2\x82\xAC\n<~SIZ~>1\n"),
         false, "\xE2\x82\xAC"},
        {"lines in any order, duplicates kept",
         CrLf("<~QOR CARDFILE QOR FILE "
              "VERSION~>3\n<~SIZ~>1\n<~TITLE~>d\n<~SIZ~>2\n<~UID~>x\n<~TITLE~>d\n<~SIZ~>1\n"),
         false, "d,d"},
    };
    for (const auto &c : cases) {
        fPrompts.Messages.clear();
        TCrdList list;
        list.ReadListFromText(c.text, &fPrompts, nullptr);
        QStringList titles;
        for (int i = 0; i < list.Count(); ++i)
            titles << list.Title(i);
        EXPECT_EQ(titles.join(QLatin1Char(',')), QString::fromUtf8(c.titles)) << c.name;
        EXPECT_EQ(fPrompts.Messages,
                  c.versionMessage ? QStringList{QStringLiteral("incorrect file version")} : QStringList())
            << c.name;
    }

    // UTF-16 with its byte-order mark.
    const QString utf16Text =
        QStringLiteral("<~QOR CARDFILE QOR FILE VERSION~>3\r\n<~TITLE~>\u20AC\r\n<~SIZ~>1\r\n");
    QByteArray utf16("\xFF\xFE");
    utf16.append(reinterpret_cast<const char *>(utf16Text.utf16()), utf16Text.size() * 2);
    TCrdList list;
    list.ReadListFromText(utf16, &fPrompts, nullptr);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Title(0), QStringLiteral("\u20AC"));
}

TEST_F(CrdIndex, MissingUidAndCreationTimeAreMadeAtReading)
{
    TCrdList list;
    list.ReadListFromText(CrLf("<~QOR CARDFILE QOR FILE VERSION~>3\n<~TITLE~>a\n<~SIZ~>1\n"), &fPrompts,
                          nullptr);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_NEAR(list.Crd(0)->CreatedAt(), kTestNow, 2e-6);
    EXPECT_TRUE(list.Crd(0)->UID().startsWith(QStringLiteral("40000-5")));
}

TEST(CrdTimes, UidAndIndexText)
{
    const struct
    {
        double value;
        const char *uid;
        const char *index;
    } cases[] = {
        {40123.25, "40123-25", "40123.2500000000"},
        {40123.0, "40123-", "40123.0000000000"},
        {0.5, "0-5", "0.5000000000"},
        {1.0001220703125, "1-0001220703125", "1.0001220703"},
        {1.00000095367431640625, "1-5367431640625E-7", "1.0000009537"},
        {40000.75, "40000-75", "40000.7500000000"},
        {-1.25, "-1-.25", "-1.2500000000"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(DateTimeToUID(c.value), QString::fromLatin1(c.uid)) << c.value;
        EXPECT_EQ(DateTimeToIndexText(c.value), QString::fromLatin1(c.index)) << c.value;
    }
}

TEST(CrdTimes, UniqueNowStepsAndWraps)
{
    SetOldFormatClock([] { return 0.5; });
    auto step = [] { return std::llround((UniqueNow() - 0.5) / 1e-10); };
    const long long first = step();
    const long long second = step();
    EXPECT_EQ(second, first == 10001 ? 0 : first + 1);
    // 10002 values in all, then the same again.
    for (int i = 0; i < 10000; ++i)
        step();
    EXPECT_EQ(step(), first);
    SetOldFormatClock({});
}

} // namespace
