/*
 * Checks the link scanner on cards that hold one paragraph. Each text in the table goes into a
 * fresh document, is scanned in place, and the resulting items are rendered back into one line
 * with the links marked, then compared with the expected line. The scan's changed flag must match
 * whether any link appears, and every item after the first must continue the previous item's
 * paragraph and hold text. The document must also still validate. The other tests pin the
 * one-based delimiter search in its wide and code-page forms, and the mapping of link targets to
 * kinds, arguments and hint words regardless of letter case.
 */
#include "cardlogic/URLScan.h"

#include "platform/richview/RVDocument.h"
#include "platform/richview/RVItem.h"

#include <gtest/gtest.h>

namespace {

// A card with one paragraph of text in text style 0, tags kept as texts.
TRVDocument OneItemCard(const QString &text)
{
    TRVDocument doc;
    // Render reads each link's target from Tag.Text, so targets must be kept as text tags for the
    // comparison to work.
    doc.Properties.Options |= rvoTagsArePChars;
    TRVItemList items;
    items.push_back(std::make_unique<TRVTextItemInfo>(0, text));
    doc.ReplaceItems(std::move(items));
    return doc;
}

// The items of a document as one line: a link as «text» when its target is its text, else as
// «text|target»; other text as it stands.
std::string Render(const TCustomRVData &data, const TRVStyle &style)
{
    QString out;
    for (int i = 0; i < data.ItemCount(); ++i) {
        const TCustomRVItemInfo &item = data.Item(i);
        // A link is recognised by its text style having Jump set, not by the presence of a tag.
        if (item.IsText() && style.TextStyles[item.StyleNo()].Jump) {
            out += u'«' + item.ItemText;
            if (item.Tag.Text != item.ItemText)
                out += u'|' + item.Tag.Text;
            out += u'»';
        } else {
            out += item.ItemText;
        }
    }
    return out.toStdString();
}

// One scanner input and its expected rendering, both in Render's notation.
struct TextCase
{
    const char16_t *text;
    const char16_t *links;
};

// What each text gives: the address kinds, "mailto:" added, what ends a word, words that are not links.
const TextCase kTextCases[] = {
    {u"see www.example.com now", u"see «www.example.com» now"},
    {u"www.example.com", u"«www.example.com»"},
    {u"WWW.Example.COM/Path", u"«WWW.Example.COM/Path»"},
    {u"http://example.com/a?b=1&c=2#x", u"«http://example.com/a?b=1&c=2#x»"},
    {u"HTTPS://secure.example.com", u"«HTTPS://secure.example.com»"},
    {u"ftp.example.org and ftp://files.example.org/pub",
     u"«ftp.example.org» and «ftp://files.example.org/pub»"},
    {u"file://server/share/list.txt", u"«file://server/share/list.txt»"},
    {u"news:comp.lang.pascal", u"«news:comp.lang.pascal»"},
    {u"gopher://a.b telnet:host.example wais:x.y", u"«gopher://a.b» «telnet:host.example» «wais:x.y»"},
    {u"write to joe@example.com", u"write to «joe@example.com|mailto:joe@example.com»"},
    {u"mailto:joe@example.com", u"«mailto:joe@example.com»"},
    {u"it's joe@a.org;bob@b.org", u"it's «joe@a.org|mailto:joe@a.org»;«bob@b.org|mailto:bob@b.org»"},
    // A trailing full stop or colon belongs to the word.
    {u"Visit www.example.com.", u"Visit «www.example.com.»"},
    {u"at joe@example.com:", u"at «joe@example.com:|mailto:joe@example.com:»"},
    // Brackets and quotes of the delimiter set stay outside.
    {u"(http://example.com)", u"(«http://example.com»)"},
    {u"<https://example.com>", u"<«https://example.com»>"},
    {u"\"www.example.com\", 'www.example.org'", u"\"«www.example.com»\", '«www.example.org»'"},
    {u"\u201Cwww.example.com\u201D \u2018joe@x.org\u2019",
     u"\u201C«www.example.com»\u201D \u2018«joe@x.org|mailto:joe@x.org»\u2019"},
    {u"\u0091www.example.com\u0094", u"\u0091«www.example.com»\u0094"},
    // Square and curly brackets are no delimiters.
    {u"[www.example.com] {http://example.com}", u"[www.example.com] {http://example.com}"},
    {u"[joe@example.com]", u"«[joe@example.com]|mailto:[joe@example.com]»"},
    // The program's own link words need no ".", keep their case and must hold more than the word.
    {u"card:Phone", u"«card:Phone»"},
    {u"Card:Phone list", u"«Card:Phone» list"},
    {u"DIAL:+1-555-0100 or phone:555", u"«DIAL:+1-555-0100» or «phone:555»"},
    {u"card: phone: dial:", u"card: phone: dial:"},
    {u"card:joe@example.com", u"«card:joe@example.com|mailto:card:joe@example.com»"},
    // Not links.
    {u"http://localhost", u"http://localhost"},
    {u"www.", u"www."},
    {u"example.com", u"example.com"},
    {u"first.last@example", u"first.last@example"},
    {u"@ and . and joe@", u"@ and . and joe@"},
    {u"\twww.example.com", u"\twww.example.com"},
    {u"xhttp://example.com", u"xhttp://example.com"},
    {u"", u""},
    {u"   ", u"   "},
};

TEST(URLScanTest, TextsGiveTheirLinks)
{
    for (const TextCase &c : kTextCases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        TRVDocument doc = OneItemCard(text);
        const bool changed = ScanURLs(doc, true, MakeURLScanEvent(doc.Style()));
        const std::string expected = QString::fromUtf16(c.links).toStdString();
        EXPECT_EQ(Render(doc.RVData, doc.Style()), expected);
        // Any « in the expected line means a link was made, so the scan must report a change
        // exactly then; texts without links, the empty one included, must give false.
        EXPECT_EQ(changed, expected.find("«") != std::string::npos);
        // Cutting a paragraph around a link must keep every piece in the same paragraph and leave
        // no piece empty.
        for (int i = 1; i < doc.RVData.ItemCount(); ++i) {
            EXPECT_TRUE(doc.RVData.Item(i).SameAsPrev()) << "item " << i;
            EXPECT_NE(doc.RVData.Item(i).ItemText, QString()) << "item " << i;
        }
        EXPECT_NO_THROW(doc.RVData.Validate(doc.Style()));
    }
}

// Positions count from one, and zero means no delimiter within the first n characters: in "abc
// def" the space is at 4, so n = 3 gives 0 and n = 4 gives 4. U+00A0 and U+3000 are not
// delimiters. Under code page 1252, U+201D and the comma count, but U+0093 does not.
TEST(URLScanTest, FindDelimiterCountsFromOneWithinN)
{
    EXPECT_EQ(FindDelimiterW(u"abc def", 3), 0);
    EXPECT_EQ(FindDelimiterW(u"abc def", 4), 4);
    EXPECT_EQ(FindDelimiterW(u" abc", 4), 1);
    EXPECT_EQ(FindDelimiterW(u"abc", 10), 0);
    EXPECT_EQ(FindDelimiterW(u"ab\u201Dc", 4), 3);
    EXPECT_EQ(FindDelimiterW(u"a\u00A0b\u3000c", 5), 0);
    EXPECT_EQ(FindDelimiterA(u"ab\u201Dc", 4, 1252), 3);
    EXPECT_EQ(FindDelimiterA(u"ab\u0093c", 4, 1252), 0);
    EXPECT_EQ(FindDelimiterA(u"ab,c", 4, 1252), 3);
}

// Kind does not depend on letter case. Only phone and card targets yield an argument, the text
// after the colon, so "dial:555-0100" gives "555-0100". A target with no known prefix, the empty
// one included, is hkOther with an empty argument.
TEST(URLScanTest, LinkKindsIgnoreLetterCase)
{
    const struct
    {
        const char16_t *target;
        THyperlinkKind kind;
        const char16_t *argument;
    } cases[] = {
        {u"http://example.com", hkWeb, u""},
        {u"HTTP://EXAMPLE.COM", hkWeb, u""},
        {u"Ftp://x.y", hkWeb, u""},
        {u"ftp.example.org", hkWeb, u""},
        {u"www.example.com", hkWeb, u""},
        {u"https://x", hkWeb, u""},
        {u"News:x", hkWeb, u""},
        {u"telnet:x", hkWeb, u""},
        {u"wais:x", hkWeb, u""},
        {u"gopher://x", hkWeb, u""},
        {u"File://c/x.txt", hkFile, u""},
        {u"MAILTO:joe@example.com", hkMail, u""},
        {u"dial:555-0100", hkPhone, u"555-0100"},
        {u"Phone:555", hkPhone, u"555"},
        {u"card:Phone list", hkCard, u"Phone list"},
        {u"CARD:Phone list", hkCard, u"Phone list"},
        {u"card:", hkCard, u""},
        {u"javascript:alert(1)", hkOther, u""},
        {u"c:\\windows", hkOther, u""},
        {u"", hkOther, u""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.target).toStdString());
        EXPECT_EQ(HyperlinkKind(QString::fromUtf16(c.target)), c.kind);
        EXPECT_EQ(HyperlinkArgument(QString::fromUtf16(c.target)), QString::fromUtf16(c.argument));
    }
    // Each kind has its own hint word, except hkOther, which shares hkWeb's.
    EXPECT_EQ(HyperlinkHintWord(hkWeb), QStringLiteral("go to:"));
    EXPECT_EQ(HyperlinkHintWord(hkMail), QStringLiteral("send e-mail to:"));
    EXPECT_EQ(HyperlinkHintWord(hkFile), QStringLiteral("open file:"));
    EXPECT_EQ(HyperlinkHintWord(hkPhone), QStringLiteral("dial:"));
    EXPECT_EQ(HyperlinkHintWord(hkCard), QStringLiteral("go to card:"));
    EXPECT_EQ(HyperlinkHintWord(hkOther), QStringLiteral("go to:"));
    // What the scanner links as a program link word, the click handler knows as such.
    for (const char16_t *word : {u"Card:x", u"PHONE:1", u"Dial:2"}) {
        // These must be accepted in any letter case, as the scanner's link words are.
        EXPECT_TRUE(IsSpecialLink(word));
        EXPECT_NE(HyperlinkKind(word), hkOther);
    }
}

} // namespace
