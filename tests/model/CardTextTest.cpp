#include "model/CardText.h"

#include "model/oCrd.h"

#include <gtest/gtest.h>

namespace {

// The stored text rules a text out only when the editor could not find it either.
TEST(CardStoredText, RulesOutOnlyWhatNoCardTextHolds)
{
    tCardFile file;
    file.LoadFromBytes(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<qorcardfile version=\"4\" "
        "subversion=\"01\">\r\n<cards>"
        "\r\n<card UID=\"c1\" title=\"Title only\">\r\n<document>"
        "\r\n<utext>Hello Wor</utext>\r\n<utext textstyleno=\"1\">ld &amp; more&#160;text</utext>"
        "\r\n<table rows=\"1\" cols=\"1\">\r\n<row>\r\n<cell>\r\n<utext>Gr\xc3\xb6\xc3\x9f"
        "e im Feld</utext>"
        "\r\n</cell>\r\n</row>\r\n</table>\r\n</document>\r\n</card>\r\n</cards>\r\n</qorcardfile>");
    ASSERT_EQ(file.Cards->CardsCount(), 1);
    const TCard &card = *file.Cards->GetCard(0);
    const struct
    {
        const char *text;
        bool may;
    } cases[] = {
        {"hello world", true}, // runs of one paragraph side by side, case ignored
        {"& MORE", true},      // entities decoded
        {"more text", true},   // a non-breaking space is a blank to the search
        {"gr\xc3\x96\xc3\x9f"
         "e",
         true},                // non-ASCII letters, case ignored
        {"Title only", false}, // the title is not the card's text
        {"zebra", false},      // nowhere
        {"zebr?", true},       // "?" may stand for what a code page could not hold
        {"a\tb", true},        // control characters are never ruled out
        {"", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CardMayContainText(card, QString::fromUtf8(c.text)), c.may) << c.text;

    TCard *empty = file.Cards->AddNewCard(QStringLiteral("new"));
    EXPECT_FALSE(CardMayContainText(*empty, QStringLiteral("hello")));
}

} // namespace
