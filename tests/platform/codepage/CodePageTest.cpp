/*
 * Checks the code page layer in both directions: decoding bytes to text and encoding text back to
 * bytes for single-byte Windows pages, UTF-8 and multi-byte pages. It also covers the '?' that
 * stands in for characters a page cannot encode, and the fallback of page 0 and unknown numbers to
 * the system ANSI page. Charset names and charset numbers are mapped to code pages as well. The
 * tests for page 932 run only when IsCodePageSupported reports it, while 936, 949 and 950 are
 * asserted to be present.
 */
#include "platform/codepage/CodePage.h"

#include <gtest/gtest.h>

namespace {

// One conversion checked both ways, so bytes must be exactly the encoding of text in codePage, not
// merely one of several that decode to it.
struct DecodeCase
{
    unsigned codePage;
    QByteArray bytes;
    QString text;
};

TEST(CodePage, DecodesEachSingleByteCodePage)
{
    // The 1252 row expects bytes 0x81 and 0x8D to come back as the code points of the same number,
    // in both directions. The page-0 row expects the same result as 1252 gives for 0x80, because
    // page 0 resolves to the system ANSI page.
    const DecodeCase cases[] = {
        {1252, "\x80\x81\x8D\x9F\xE9", QString::fromUtf8("\u20AC\u0081\u008D\u0178\u00E9")},
        {1250, "\x8A\xB9\xE8", QString::fromUtf8("\u0160\u0105\u010D")},
        {1251, "\xC0\xFF\x88", QString::fromUtf8("\u0410\u044F\u20AC")},
        {1253, "\xC1\xF9", QString::fromUtf8("\u0391\u03C9")},
        {1254, "\xD0\xFD", QString::fromUtf8("\u011E\u0131")},
        {1255, "\xE0\xFA", QString::fromUtf8("\u05D0\u05EA")},
        {1256, "\xC7", QString::fromUtf8("\u0627")},
        {1257, "\xC0", QString::fromUtf8("\u0104")},
        {1258, "\xC3", QString::fromUtf8("\u0102")},
        {874, "\xA1\xDB", QString::fromUtf8("\u0E01\u00DB")},
        {0, "\x80", QString::fromUtf8("\u20AC")},
        {CP_UTF8, "\xC3\xA9", QString::fromUtf8("\u00E9")},
    };
    for (const auto &c : cases) {
        // Every case runs inside one test, so the trace names the failing code page.
        SCOPED_TRACE(c.codePage);
        EXPECT_EQ(CodePageToUnicode(c.codePage, c.bytes), c.text);
        EXPECT_EQ(UnicodeToCodePage(c.codePage, c.text), c.bytes);
    }
}

TEST(CodePage, EveryByteOfTheAnsiCodePageRoundTrips)
{
    for (unsigned cp : {874u, 1250u, 1251u, 1252u, 1253u, 1254u, 1255u, 1256u, 1257u, 1258u}) {
        QByteArray all;
        // Starting at 1 leaves out the zero byte; each of the other 255 bytes must decode to a
        // character that encodes back to that same byte.
        for (int b = 1; b < 256; ++b)
            all += static_cast<char>(b);
        EXPECT_EQ(UnicodeToCodePage(cp, CodePageToUnicode(cp, all)), all) << cp;
    }
}

TEST(CodePage, UnmappableCharactersBecomeQuestionMarks)
{
    // Neither the CJK character nor the one outside the Basic Multilingual Plane is in 1252. Each
    // becomes a single '?', even the one held as a surrogate pair, so the result has five bytes.
    const QString text = QString::fromUtf8("a\u65E5b\U0001F600c");
    EXPECT_EQ(UnicodeToCodePage(1252, text), QByteArray("a?b?c"));
    EXPECT_EQ(UnicodeToCodePage(1251, QString::fromUtf8("\u00E9")), QByteArray("?"));
    // The Shift-JIS part is optional: when 932 is available, the CJK character becomes two bytes
    // and the character outside the BMP still becomes '?'.
    if (IsCodePageSupported(932)) {
        const QByteArray sjis = UnicodeToCodePage(932, text);
        // The literal is split so that "b" is not read as a further hex digit of the \xFA escape;
        // the same split is used below.
        EXPECT_EQ(sjis, QByteArray("a\x93\xFA"
                                   "b?c"));
        EXPECT_EQ(CodePageToUnicode(932, "a\x93\xFA"
                                         "b"),
                  QString::fromUtf8("a\u65E5b"));
    }
}

TEST(CodePage, MultiByteCodePagesConvertThroughIcu)
{
    const QString text = QString::fromUtf8("\u4E2D");
    for (unsigned cp : {936u, 950u}) {
        ASSERT_TRUE(IsCodePageSupported(cp)) << cp;
        EXPECT_TRUE(IsMultiByteCodePage(cp));
        const QByteArray bytes = UnicodeToCodePage(cp, text);
        // Two bytes for the single character shows these pages are handled as multi-byte rather
        // than byte-per-character.
        EXPECT_EQ(bytes.size(), 2) << cp;
        EXPECT_EQ(CodePageToUnicode(cp, bytes), text) << cp;
    }
    ASSERT_TRUE(IsCodePageSupported(949));
    EXPECT_EQ(CodePageToUnicode(949, UnicodeToCodePage(949, QString::fromUtf8("\uD55C"))),
              QString::fromUtf8("\uD55C"));
}

TEST(CodePage, UnknownCodePagesFallBackToTheSystemAnsiCodePage)
{
    // The fallback results below hold only where the system ANSI page is 1252.
    EXPECT_EQ(SystemAnsiCodePage(), 1252u);
    EXPECT_EQ(ResolveCodePage(0), 1252u);
    EXPECT_EQ(ResolveCodePage(12345), 1252u);
    EXPECT_EQ(CodePageToUnicode(12345, "\x80"), QString::fromUtf8("\u20AC"));
    // 0xE8 in 1250 decodes to U+010D (see the 1250 row), which 1252 cannot encode, so it becomes
    // '?'.
    EXPECT_EQ(ConvertCodePage("\xE8", 1250, 1252), QByteArray("?"));
    // 0xE9 in 1252 is U+00E9, which UTF-8 writes as two bytes.
    EXPECT_EQ(ConvertCodePage("\xE9", 1252, CP_UTF8), QByteArray("\xC3\xA9"));
}

TEST(CodePage, CharsetIdentifiers)
{
    // Names match regardless of case ("ansi_charset"). An unknown name gives 1252, the same as
    // ANSI_CHARSET, while SYMBOL_CHARSET and DEFAULT_CHARSET give 0.
    const std::pair<const char *, unsigned> cases[] = {
        {"ANSI_CHARSET", 1252},       {"EASTEUROPE_CHARSET", 1250}, {"RUSSIAN_CHARSET", 1251},
        {"GREEK_CHARSET", 1253},      {"TURKISH_CHARSET", 1254},    {"HEBREW_CHARSET", 1255},
        {"ARABIC_CHARSET", 1256},     {"BALTIC_CHARSET", 1257},     {"THAI_CHARSET", 874},
        {"SHIFTJIS_CHARSET", 932},    {"GB2312_CHARSET", 936},      {"HANGEUL_CHARSET", 949},
        {"CHINESEBIG5_CHARSET", 950}, {"JOHAB_CHARSET", 1361},      {"MAC_CHARSET", 10000},
        {"OEM_CHARSET", 437},         {"SYMBOL_CHARSET", 0},        {"DEFAULT_CHARSET", 0},
        {"NO_SUCH_CHARSET", 1252},    {"ansi_charset", 1252},
    };
    for (const auto &[name, cp] : cases)
        EXPECT_EQ(CharsetNameToCodePage(name), cp) << name;
    // Numeric charset identifiers map through the same table as the names.
    EXPECT_EQ(CharsetToCodePage(238), 1250u);
    EXPECT_EQ(CharsetToCodePage(204), 1251u);
}

} // namespace
