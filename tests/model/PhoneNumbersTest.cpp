/*
 * Tests how a card's phone number is found and made ready to dial. DetectPhoneNumber chooses among
 * the stored number, the title, the text after an autodial prefix and the body, under several
 * TDialSettings. MakeDialString and DialableText build what is dialled, IsDialLink recognises dial
 * links, and the last test checks the save question's wording and DialBoxWidth.
 */
#include "model/PhoneNumbers.h"

#include <gtest/gtest.h>

namespace {

TEST(PhoneNumbers, CardNumberComesFromStoreTitlePrefixOrBody)
{
    // Each settings object changes one field from the defaults, so each case shows the effect of
    // that one field.
    TDialSettings plain;
    TDialSettings fromTitle;
    fromTitle.DetectFromTitle = true;
    TDialSettings withPrefix;
    withPrefix.AutodialPrefix = QStringLiteral("Tel:");
    TDialSettings shortNumbers;
    shortNumbers.MinLength = 3;

    const QStringList body{QStringLiteral("Meet at 10"), QStringLiteral("Office 0221-555123 ext")};
    const struct
    {
        const char *name;
        // Filled in order: stored number, title, the text searched for the autodial prefix, and
        // the body lines.
        TCardPhoneSource card;
        TDialSettings settings;
        QString expected;
    } cases[] = {
        {"stored wins",
         {QStringLiteral("999"), QStringLiteral("Bob 0221 777777"), QString(), body},
         fromTitle,
         QStringLiteral("999")},
        {"body digit run",
         {QString(), QStringLiteral("Bob 0221-777777"), QString(), body},
         plain,
         QStringLiteral("0221-555123")},
        {"title wins over body",
         {QString(), QStringLiteral("Bob 0221-777777"), QString(), body},
         fromTitle,
         QStringLiteral("0221-777777")},
        {"title without number",
         {QString(), QStringLiteral("Bob"), QString(), body},
         fromTitle,
         QStringLiteral("0221-555123")},
        {"too short", {QString(), QString(), QString(), {QStringLiteral("Room 12345")}}, plain, QString()},
        {"shorter minimum",
         {QString(), QString(), QString(), {QStringLiteral("Room 123")}},
         shortNumbers,
         QStringLiteral("123")},
        {"one item per token",
         {QString(), QString(), QString(), {QStringLiteral("12"), QStringLiteral("3456")}},
         plain,
         QString()},
        {"dashes end the item",
         {QString(), QString(), QString(), {QStringLiteral("--- 123456 ---"), QStringLiteral("654321")}},
         plain,
         QStringLiteral("654321")},
        {"after prefix",
         {QString(), QString(), QStringLiteral("Name\nTEL:  +49 (221) 55\nFax 0221 999999"), body},
         withPrefix,
         QStringLiteral("+49")},
        {"prefix word taken as is",
         {QString(), QString(), QStringLiteral("tel:unknown;x"), body},
         withPrefix,
         QStringLiteral("unknown")},
        {"prefix at the end", {QString(), QString(), QStringLiteral("Tel:"), body}, withPrefix, QString()},
        {"prefix missing",
         {QString(), QString(), QStringLiteral("Phone 1"), body},
         withPrefix,
         QStringLiteral("0221-555123")},
        {"nothing", {}, plain, QString()},
    };
    // The default minimum length works out to six characters: "12345" is rejected while "654321"
    // is found. The prefix matches in any letter case ("TEL:" for "Tel:") and the first token
    // after it is taken, "+49", even when it holds no digits ("unknown", ended at ';'). When the
    // prefix is missing, the body is searched.
    for (const auto &c : cases)
        EXPECT_EQ(DetectPhoneNumber(c.card, c.settings), c.expected) << c.name;
}

TEST(PhoneNumbers, DialStringAndDialableText)
{
    TDialSettings letters;
    letters.DialPrefix = QStringLiteral("0");
    TDialSettings asTyped = letters;
    asTyped.DialLettersAsDigits = false;

    // With DialLettersAsDigits left at its default, letters become keypad digits ("Flowers" to
    // 3569377). The DialPrefix is put first and its letters are converted too ("w," becomes "9,"),
    // and an empty number gives just the prefix.
    EXPECT_EQ(MakeDialString(QStringLiteral("1-800-Flowers"), letters), QStringLiteral("01-800-3569377"));
    EXPECT_EQ(MakeDialString(QStringLiteral("1-800-Flowers"), asTyped), QStringLiteral("01-800-Flowers"));
    TDialSettings letterPrefix;
    letterPrefix.DialPrefix = QStringLiteral("w,");
    EXPECT_EQ(MakeDialString(QStringLiteral("12"), letterPrefix), QStringLiteral("9,12"));
    EXPECT_EQ(MakeDialString(QString(), letters), QStringLiteral("0"));

    const struct
    {
        QString text;
        QString dialable;
    } cases[] = {
        {QStringLiteral("+49 (221) 555-12.34 / 5"), QStringLiteral("+4922155512345")},
        {QStringLiteral("0,,123*31#"), QStringLiteral("0,,123*31#")},
        {QStringLiteral("123;\r\nATH0&F&W"), QStringLiteral("1230")},
        {QStringLiteral("+++ATZ"), QStringLiteral("+++")},
        {QStringLiteral("\u0661\u0662"), QString()}, // digits of other scripts are no keypad digits
    };
    // Only digits, '+', ',', '*' and '#' are kept, so "123;\r\nATH0&F&W" keeps 1, 2, 3 and the 0
    // of ATH0, and gives "1230".
    for (const auto &c : cases)
        EXPECT_EQ(DialableText(c.text), c.dialable) << c.text.toStdString();
}

TEST(PhoneNumbers, DialLinksIgnoreLetterCase)
{
    const struct
    {
        QString target;
        bool dials;
        QString number;
    } cases[] = {
        {QStringLiteral("phone:123456"), true, QStringLiteral("123456")},
        {QStringLiteral("dial:0221 555"), true, QStringLiteral("0221 555")},
        {QStringLiteral("Phone:123456"), true, QStringLiteral("123456")},
        {QStringLiteral("DIAL:"), true, QString()},
        {QStringLiteral("tel:123"), false, QString()},
        {QStringLiteral("http://dial:1"), false, QString()},
        {QStringLiteral("phone"), false, QString()},
    };
    for (const auto &c : cases) {
        // Preset to "unset" so that the empty result for "DIAL:" proves IsDialLink wrote the
        // number.
        QString number = QStringLiteral("unset");
        EXPECT_EQ(IsDialLink(c.target, &number), c.dials) << c.target.toStdString();
        if (c.dials) {
            EXPECT_EQ(number, c.number) << c.target.toStdString();
        }
    }
}

TEST(PhoneNumbers, QuestionAndBoxWidth)
{
    EXPECT_EQ(SavePhoneNumberQuestion(QStringLiteral("0221 5"), QStringLiteral("Bob")),
              QStringLiteral("Set 0221 5 as default phone number for card Bob?"));
    EXPECT_EQ(DialBoxWidth(10), 64);
    EXPECT_EQ(DialBoxWidth(100), 120);
    EXPECT_EQ(DialBoxWidth(500), 140);
}

} // namespace
