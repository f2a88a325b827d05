/*
 * Tests reading of the oldest text card files. Each case's bytes go to ParseVersion2Text, and its
 * records are rendered to one string and compared with the expected one, with the old-format clock
 * fixed at kTestNow so that cards without a creation time show that value. Further tests check
 * GetFileVersionFromHeader on header lines of both file kinds, and OldStrToIntDef and
 * OldStrToFloatDef on numbers in the forms the old files held.
 */
#include "OldFormatTestSupport.h"
#include "model/OldFormatValues.h"
#include "model/v3.h"

#include <gtest/gtest.h>

using namespace oldformattest;

namespace {

// One record per card: title|colour|created|last open|phone|body lines joined by "/".
QString Render(const v2_oCrd::TRecords &records)
{
    // Also checks that each record is keyed by its card's ID; the 'g' format with 12 digits prints
    // 40000.5 and 40001.25 exactly, so times compare as text.
    QStringList cards;
    for (const auto &[title, card] : records) {
        EXPECT_EQ(title, card->ID());
        cards << QStringLiteral("%1|%2|%3|%4|%5|%6")
                     .arg(title,
                          card->Color() == clNone ? QStringLiteral("none") : QString::number(card->Color()),
                          QString::number(card->CreatedAt(), 'g', 12),
                          QString::number(card->LastOpenAt(), 'g', 12), card->PhoneNr(),
                          card->SL().join(QLatin1Char('/')));
    }
    return cards.join(QStringLiteral(" ; "));
}

struct Version1Case
{
    const char *name;
    const char *text; // "\n" stands for CR LF unless the case is raw
    // Raw text is parsed as written, so cases can hold a lone CR, a lone LF or a last line without
    // a line end.
    bool raw;
    bool accepted;
    const char *expected;
};

TEST(OldFormatVersion1, ParsesEveryTagAndEdgeCase)
{
    SetOldFormatClock([] { return kTestNow; });
    // In "duplicate titles and tags" the second <COLOR> replaces the first and the repeated title
    // makes a second record. In "bad numbers" an unreadable <CREATED> gives 0 rather than the
    // clock's time, an unreadable or overflowing colour leaves none, and $FF000005 comes out as
    // the signed 32-bit value -16777211.
    const Version1Case cases[] = {
        {"header only", "QB7TN Another cardfile\n", false, true, ""},
        {"no header", "Another cardfile\n<TITLE>A\n", false, false, ""},
        {"empty file", "", false, false, ""},
        {"text before the header", "xx QB7TN Another cardfile v2\n<TITLE>A\nbody\n", false, true,
         "A|none|40000.5|0||body"},
        {"count line and lines before the first card",
         "QB7TN Another cardfile\n<CARDS>7\nstray\n<PHONE>1\n<TITLE>A\nx\n", false, true,
         "A|none|40000.5|0||x"},
        {"every tag",
         "QB7TN Another cardfile\n<TITLE>Card one\nfirst\n<COLOR>255\n<CREATED>40000.5\n\n<LAST "
         "OPEN>40001.25\n"
         "<CARDS>9\n<PHONE> 555-1234 \nlast\n",
         false, true, "Card one|255|40000.5|40001.25| 555-1234 |first//last"},
        {"title ends the file", "QB7TN Another cardfile\n<TITLE>  blanks kept  ", true, true,
         "  blanks kept  |none|40000.5|0||"},
        {"empty title and no body", "QB7TN Another cardfile\n<TITLE>\n<TITLE>B\n", false, true,
         "|none|40000.5|0|| ; B|none|40000.5|0||"},
        {"last line is a phone line", "QB7TN Another cardfile\n<TITLE>A\nbody\n<PHONE>0800", true, true,
         "A|none|40000.5|0|0800|body"},
        {"last line is a body line without line end", "QB7TN Another cardfile\n<TITLE>A\nbody", true, true,
         "A|none|40000.5|0||body"},
        {"duplicate titles and tags", "QB7TN Another cardfile\n<TITLE>A\n<COLOR>1\n<COLOR>2\n<TITLE>A\ny\n",
         false, true, "A|2|40000.5|0|| ; A|none|40000.5|0||y"},
        {"bad numbers",
         "QB7TN Another cardfile\n<TITLE>word\n<COLOR>red\n<CREATED>40000,5\n<LAST OPEN>soon\n"
         "<TITLE>hex\n<COLOR>$FF000005\n<CREATED> 4e4 \n<TITLE>signed\n<COLOR> -5\n<CREATED>-1.25\n"
         "<TITLE>overflow\n<COLOR>99999999999\n<TITLE>trailing\n<COLOR>12x\n",
         false, true,
         "word|none|0|0|| ; hex|-16777211|40000|0|| ; signed|-5|-1.25|0|| ; overflow|none|40000.5|0|| ; "
         "trailing|none|40000.5|0||"},
        {"tags in other letter case",
         "QB7TN Another cardfile\n<title>skipped\n<TITLE>A\n<Title>B\n<color>1\n", false, true,
         "A|none|40000.5|0||<Title>B/<color>1"},
        {"lone LF ends a line, lone CR does not", "QB7TN Another cardfile\n<TITLE>A\r\na\rb\n", true, true,
         "A|none|40000.5|0||a\rb"},
        {"CR LF after a CR", "QB7TN Another cardfile\r\n<TITLE>A\r\nx\r\r\n", true, true,
         "A|none|40000.5|0||x\r"},
        {"ANSI text", "QB7TN Another cardfile\n<TITLE>M\xFCller \x80\n", false, true,
         "M\xC3\xBCller \xE2\x82\xAC|none|40000.5|0||"},
    };
    for (const Version1Case &c : cases) {
        // Each "\n" becomes CR LF here, so most cases are written with CR LF line ends.
        const QByteArray text = c.raw ? QByteArray(c.text) : CrLf(c.text);
        v2_oCrd::TRecords records;
        // Records are compared even for rejected text, where the expected string is empty, so a
        // rejected file must yield no cards.
        EXPECT_EQ(ParseVersion2Text(text, records), c.accepted) << c.name;
        EXPECT_EQ(Render(records), QString::fromUtf8(c.expected)) << c.name;
    }
    // Resets the clock here because this test runs without the fixture's TearDown.
    SetOldFormatClock({});
}

TEST(OldFormatVersion1, FileVersionFromHeader)
{
    // The tagged header gives the number after it, or 0 when that is missing or not a number. The
    // QB7TN header gives 1, or the number after it, and trailing blanks are ignored. Text before
    // either header gives 0.
    const struct
    {
        const char *line;
        int version;
    } cases[] = {
        {"<~QOR CARDFILE QOR FILE VERSION~>3", 3},
        {"<~QOR CARDFILE QOR FILE VERSION~>", 0},
        {"<~QOR CARDFILE QOR FILE VERSION~>x", 0},
        {"<~QOR CARDFILE QOR FILE VERSION~>12", 12},
        {"QB7TN Another cardfile", 1},
        {"QB7TN Another cardfile   ", 1},
        {"QB7TN Another cardfile 2", 2},
        {"x QB7TN Another cardfile", 0},
        {"", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GetFileVersionFromHeader(QString::fromLatin1(c.line)), c.version) << c.line;
}

TEST(OldFormatVersion1, NumbersAsTheOldFilesWroteThem)
{
    // Integers take leading blanks, a sign, and hex after $ or 0x. A decimal past INT32_MAX, hex
    // past 32 bits, trailing blanks, a fraction or a lone $ give the default.
    const struct
    {
        const char *text;
        qint32 value;
    } integers[] = {
        {"0", 0},           {"  42", 42},
        {"+7", 7},          {"-2147483648", INT32_MIN},
        {"2147483648", -1}, {"$7fffffff", INT32_MAX},
        {"$FFFFFFFF", -1},  {"0x10", 16},
        {"$100000000", -1}, {"", -1},
        {" ", -1},          {"1 ", -1},
        {"1.5", -1},        {"$", -1},
        {"-$10", -16},
    };
    for (const auto &c : integers)
        EXPECT_EQ(OldStrToIntDef(QString::fromLatin1(c.text), -1), c.value) << c.text;

    // Unlike integers, floats take trailing blanks too; a decimal comma, nan, inf or an exponent
    // without digits give the default.
    const struct
    {
        const char *text;
        double value;
    } floats[] = {
        {"40000.5", 40000.5}, {" 1e3 ", 1000.0}, {"-.5", -0.5}, {"5.", 5.0},  {"1,5", -1.0},
        {"nan", -1.0},        {"inf", -1.0},     {"", -1.0},    {"1e", -1.0}, {"1e300", 1e300},
    };
    for (const auto &c : floats)
        EXPECT_EQ(OldStrToFloatDef(QString::fromLatin1(c.text), -1.0), c.value) << c.text;
}

} // namespace
