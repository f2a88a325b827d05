/*
 * Tests text helpers. FindPhoneNumber and the incremental tPhoneNumberFinder must agree however
 * the text is split. The other tests cover IsPhoneNumberToken, the keypad letter mapping,
 * SplitSearchTerms, the positions from PosFrom and PosWholeWord, DoubleAmpersands and the byte
 * counts from StringsStreamSize in each encoding.
 */
#include "model/QORstrng.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

struct PhoneCase
{
    const char16_t *text;
    int minLen;
    const char16_t *expected;
};

TEST(QORstrng, FindPhoneNumberTakesTheFirstTokenThatIsANumber)
{
    // Three dashes anywhere give an empty result, even after a number was found ("555-1234 ---
    // call"), but two dashes or one at the end do not. Control characters inside a token spoil it
    // ("12\x01" "3456"), while those at its ends stay in the result.
    const PhoneCase cases[] = {
        {u"Call 555-1234 today", 7, u"555-1234"},
        {u"Call 555-1234 today", 9, u""},
        {u"+49 (89) 1234;x", 3, u"+49"},
        {u"fax;0221/123456\tmobile", 6, u"0221/123456"},
        {u"line one\r\n(089) 12\n34", 4, u"(089)"},
        {u"555-1234 --- call", 3, u""},
        {u"---", 0, u""},
        // Three dashes are found after pairs and lone dashes, and a pair or one dash at the very end is none.
        {u"12--34 5-6 5---6 777777", 6, u""},
        {u"777777 --", 6, u"777777"},
        {u"777777 -", 6, u"777777"},
        {u"name: 1234", 5, u""},
        {u"", 1, u""},
        // The last token is tested too, although no separator follows it.
        {u"tel 0800123", 7, u"0800123"},
        // A minimum below 1 counts as 1: empty tokens between separators never end the search.
        {u"  ;; 112", 0, u"112"},
        {u" x 7", -5, u"7"},
        {u"{12} [3]", 2, u"{12}"},
        // A token kept in pieces may still turn out to be no number, or a number ended by the text's end.
        {u"12345x 678901", 6, u"678901"},
        {u"\x01"
         u"123456\x02",
         6,
         u"\x01"
         u"123456\x02"},
        {u"12\x01"
         u"3456",
         3, u""},
        {u"a--b-c 123456-", 6, u"123456-"},
    };
    for (const PhoneCase &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(FindPhoneNumber(text, c.minLen), QString::fromUtf16(c.expected))
            << text.toStdString() << " min " << c.minLen;
        // Handed in pieces, cut anywhere (inside a token, a separator run or "---"), the text gives the same.
        for (qsizetype cut = 0; cut <= text.size(); ++cut) {
            for (const qsizetype step : {qsizetype(1), qsizetype(2), text.size() + 1}) {
                // A fresh finder for each split, because Add accumulates state.
                tPhoneNumberFinder finder(c.minLen);
                finder.Add(QStringView(text).first(cut));
                for (qsizetype at = cut; at < text.size(); at += step)
                    finder.Add(QStringView(text).sliced(at, std::min(step, text.size() - at)));
                EXPECT_EQ(finder.Result(), QString::fromUtf16(c.expected))
                    << text.toStdString() << " min " << c.minLen << " cut " << cut << " step " << step;
            }
        }
    }
}

TEST(QORstrng, IsPhoneNumberTokenTrimsControlCharactersAndChecksEveryCharacter)
{
    const struct
    {
        const char16_t *text;
        int minLen;
        bool expected;
    } cases[] = {
        {u"555-1234", 8, true},         {u"555-1234", 9, false}, {u"\t 555 \x01", 3, true},
        {u"\t 555 \x01", 4, false},     {u"", 0, true},          {u"", 1, false},
        {u"#*+,-./()[]{}", 1, true},    {u"555x", 1, false},     {u"5 5", 3, true},
        {u"\x661\x662\x663", 1, false},
    };
    // Blanks and control characters at the ends are trimmed before the length is counted ("\t 555
    // \x01" is 3 long), but a blank inside counts ("5 5" is 3). Digits of other scripts are
    // refused.
    for (const auto &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(IsPhoneNumberToken(text, c.minLen), c.expected) << text.toStdString();
    }
}

// Four letters go to 7 (pqrs) and 9 (wxyz), three to every other key.
TEST(QORstrng, PhoneLettersToDigitsUsesTheKeypad)
{
    EXPECT_EQ(PhoneLettersToDigits(QStringLiteral("1-800-flowers")), QStringLiteral("1-800-3569377"));
    EXPECT_EQ(PhoneLettersToDigits(QStringLiteral("abcdefghijklmnopqrstuvwxyz")),
              QStringLiteral("22233344455566677778889999"));
    EXPECT_EQ(PhoneLettersToDigits(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ")),
              QStringLiteral("22233344455566677778889999"));
    // Letters outside a..z and every other character stay as they are.
    EXPECT_EQ(PhoneLettersToDigits(QStringLiteral("+49 (Ä) ü#*")), QStringLiteral("+49 (Ä) ü#*"));
    EXPECT_EQ(PhoneLettersToDigits(QString()), QString());
}

TEST(QORstrng, SplitSearchTermsKeepsPhrasesAndDropsDuplicates)
{
    const struct
    {
        const char16_t *text;
        QStringList expected;
    } cases[] = {
        {u"a  b", {QStringLiteral("a"), QStringLiteral("b")}},
        {u"\"new york\" pizza", {QStringLiteral("new york"), QStringLiteral("pizza")}},
        {u"pizza \"new york", {QStringLiteral("pizza"), QStringLiteral("new york")}},
        {u"Cat cat CAT dog", {QStringLiteral("Cat"), QStringLiteral("dog")}},
        {u"+\"new york\" -rain", {QStringLiteral("+new york"), QStringLiteral("-rain")}},
        {u"\"\" \"  \" x", {QStringLiteral("  "), QStringLiteral("x")}},
        {u"   ", {}},
        {u"", {}},
    };
    // A quoted phrase stays one term, and an unclosed quote runs to the end of the text.
    // Duplicates are found ignoring case, and the first spelling is kept. A '+' or '-' before a
    // quote stays on the phrase. An empty phrase is dropped, but one of blanks is kept.
    for (const auto &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(SplitSearchTerms(text), c.expected) << text.toStdString();
    }
}

TEST(QORstrng, PosFromAndPosWholeWord)
{
    const struct
    {
        const char16_t *sub;
        const char16_t *s;
        int index;
        int expected;
    } posFrom[] = {
        {u"a", u"banana", 3, 4}, {u"a", u"banana", 0, 2}, {u"a", u"banana", 1, 2}, {u"a", u"banana", 6, 6},
        {u"a", u"banana", 7, 0}, {u"A", u"banana", 0, 0}, {u"", u"banana", 2, 0},  {u"na", u"banana", -3, 3},
    };
    // Results are 1-based, and 0 means not found. Index 0 or 1 both search from the first
    // character, so from 3 the next "a" in banana is at 4. A negative index also starts at the
    // beginning, past the end gives 0, and the search is case-sensitive.
    for (const auto &c : posFrom) {
        EXPECT_EQ(PosFrom(QString::fromUtf16(c.sub), QString::fromUtf16(c.s), c.index), c.expected)
            << QString::fromUtf16(c.sub).toStdString() << " in " << QString::fromUtf16(c.s).toStdString()
            << " from " << c.index;
    }

    const struct
    {
        const char16_t *sub;
        const char16_t *s;
        int expected;
    } whole[] = {
        {u"cat", u"concat cat", 8}, {u"cat", u"cats", 0},    {u"cat", u"cat", 1},
        {u"cat", u"cat, dog", 0},   {u"Cat", u"the cat", 0}, {u"cat", u"a cat b", 3},
        {u"", u"cat", 0},           {u"", u"", 0},           {u"cat", u"", 0},
    };
    // Only blanks or the text's ends bound a word, so "cat, dog" gives 0. The search is
    // case-sensitive.
    for (const auto &c : whole) {
        EXPECT_EQ(PosWholeWord(QString::fromUtf16(c.sub), QString::fromUtf16(c.s)), c.expected)
            << QString::fromUtf16(c.sub).toStdString() << " in " << QString::fromUtf16(c.s).toStdString();
    }
}

TEST(QORstrng, DoubleAmpersands)
{
    // Every '&' is doubled, including those already doubled.
    EXPECT_EQ(DoubleAmpersands(QStringLiteral("Tom & Jerry")), QStringLiteral("Tom && Jerry"));
    EXPECT_EQ(DoubleAmpersands(QStringLiteral("&&x&")), QStringLiteral("&&&&x&&"));
    EXPECT_EQ(DoubleAmpersands(QString()), QString());
}

TEST(QORstrng, StringsStreamSizeCountsLinesWithCrLfInTheirEncoding)
{
    const QStringList lines = {QStringLiteral("abc"), QString(), QStringLiteral("Grüße €"),
                               QString::fromUtf16(u"\U0001F600")};
    // ANSI: one byte per character, the emoji becomes a single "?".
    EXPECT_EQ(StringsStreamSize(lines), 3 + 2 + 0 + 2 + 7 + 2 + 1 + 2);
    // In UTF-8 "Grüße €" takes 11 bytes (two each for ü and ß, three for €) and the emoji takes 4.
    // In UTF-16 the emoji is two units, and both byte orders total 40 bytes.
    EXPECT_EQ(StringsStreamSize(lines, TStringsEncoding::UTF8), 3 + 2 + 0 + 2 + 11 + 2 + 4 + 2);
    EXPECT_EQ(StringsStreamSize(lines, TStringsEncoding::Unicode), (3 + 2 + 0 + 2 + 7 + 2 + 2 + 2) * 2);
    EXPECT_EQ(StringsStreamSize(lines, TStringsEncoding::BigEndianUnicode), (3 + 0 + 7 + 2 + 4 * 2) * 2);
    EXPECT_EQ(StringsStreamSize({}), 0);
    // A single empty line still counts its CR LF, so every line, the last one included, gets a
    // line end.
    EXPECT_EQ(StringsStreamSize({QString()}), 2);
}

} // namespace
