/*
 * Tests URL scanning on whole documents and on single items. ScanURLs splits text items around
 * web, mail, card: and dial: links, moves the link pieces into the style an event hands back and
 * reports whether anything changed. MakeURLScanEvent builds the usual event from a sheet.
 * ScanItemURLsW and ScanItemURLsA scan one item. UnhideHypertext shows hidden link targets in the
 * link text, and ScanCardURLs does both scanning and unhiding on a card. The helpers build
 * documents that treat tags as texts, and read the result back as item texts or as text=target
 * pairs. Several tests scan a second time to show that the second run reports and changes nothing.
 */
#include "cardlogic/URLScan.h"
#include "platform/richview/RVDocument.h"
#include "platform/richview/RVItem.h"
#include "platform/richview/RVTable.h"

#include <gtest/gtest.h>

namespace {

// A text item in styleNo with every other setting left as the item type starts it.
std::unique_ptr<TRVTextItemInfo> Text(int styleNo, const QString &text)
{
    return std::make_unique<TRVTextItemInfo>(styleNo, text);
}

// Tags are treated as texts so the scan writes link targets into Tag.Text;
// TargetsOnlyWhenAskedAndTagsAreTexts clears the option to show the difference.
TRVDocument CardWith(TRVItemList items)
{
    TRVDocument doc;
    doc.Properties.Options |= rvoTagsArePChars;
    doc.ReplaceItems(std::move(items));
    return doc;
}

// Lists only the top-level items; the contents of cells are not included.
QStringList Texts(const TCustomRVData &data)
{
    QStringList out;
    for (int i = 0; i < data.ItemCount(); ++i)
        out << data.GetItemText(i);
    return out;
}

// The links of a document and everything nested in it, in document order, as text=target.
QStringList Links(const TRVDocument &doc)
{
    QStringList out;
    // ForEachItem reaches items inside table cells as well, and a link is any text item whose
    // style has Jump set, whatever its tag.
    doc.RVData.ForEachItem([&](const TCustomRVItemInfo &item) {
        if (item.IsText() && doc.Style().TextStyles[item.StyleNo()].Jump)
            out << item.ItemText + u'=' + item.Tag.Text;
    });
    return out;
}

// The expected order follows the document: top-level text, then the outer table row by row, with
// the inner table before the merged text because the merge moved that text after it. A mail
// address keeps its text but gets a mailto: target.
TEST(URLScanDocumentTest, LinksInNestedTablesAreFoundAndOtherItemsLeftAlone)
{
    auto inner = std::make_unique<TRVTableItemInfo>(1, 2);
    inner->Cells(0, 0)->AddItem(Text(0, QStringLiteral("deep www.inner.example")));
    inner->Cells(0, 1)->AddItem(Text(0, QStringLiteral("nothing here")));

    auto outer = std::make_unique<TRVTableItemInfo>(2, 2);
    outer->Cells(0, 0)->AddItem(Text(0, QStringLiteral("a@b.cd")));
    outer->Cells(0, 1)->AddItem(Text(0, QStringLiteral("card:Second")));
    outer->Cells(1, 0)->AddItem(Text(0, QStringLiteral("before")));
    outer->Cells(1, 0)->AddItem(std::move(inner));
    outer->Cells(1, 1)->AddItem(Text(0, QStringLiteral("x http://merged.example y")));
    // The second row's cells merge, so its right position holds no cell; its text moves left.
    outer->MergeCells(1, 0, 2, 1);

    TRVItemList items;
    items.push_back(Text(0, QStringLiteral("top www.top.example")));
    auto picture = std::make_unique<TRVGraphicItemInfo>();
    picture->ItemText = QStringLiteral("www.picture.example");
    items.push_back(std::move(picture));
    items.push_back(std::move(outer));
    items.push_back(Text(0, QStringLiteral("after dial:555")));
    TRVDocument doc = CardWith(std::move(items));

    // The scan returns true because items were split and restyled.
    EXPECT_TRUE(ScanURLs(doc, true, MakeURLScanEvent(doc.Style())));
    EXPECT_EQ(Links(doc), (QStringList{"www.top.example=www.top.example", "a@b.cd=mailto:a@b.cd",
                                       "card:Second=card:Second", "www.inner.example=www.inner.example",
                                       "http://merged.example=http://merged.example", "dial:555=dial:555"}));
    EXPECT_EQ(doc.RVData.Item(2).ItemText, QStringLiteral("www.picture.example"));
    EXPECT_EQ(doc.RVData.GetItemStyle(2), rvsPicture);
    EXPECT_NO_THROW(doc.RVData.Validate(doc.Style()));

    // A table whose cells hold nothing to link reports no change.
    TRVItemList plain;
    auto table = std::make_unique<TRVTableItemInfo>(1, 1);
    table->Cells(0, 0)->AddItem(Text(0, QStringLiteral("no links")));
    plain.push_back(std::move(table));
    TRVDocument other = CardWith(std::move(plain));
    // A scan that finds nothing reports false, tables included.
    EXPECT_FALSE(ScanURLs(other, true, MakeURLScanEvent(other.Style())));
}

TEST(URLScanDocumentTest, LinkStyleIsMadeOnceAndReusedOnTheNextScan)
{
    TRVItemList items;
    items.push_back(Text(0, QStringLiteral("one www.a.example")));
    items.push_back(Text(0, QStringLiteral("two www.b.example three")));
    TRVDocument doc = CardWith(std::move(items));
    ASSERT_EQ(doc.Style().TextStyles.Count(), 1);

    // The event is called once per link piece, two here. The first call adds the link style as
    // style 1, and the second call finds and reuses it, so the sheet ends with two styles.
    int calls = 0;
    const TURLScanEvent linkStyle = MakeURLScanEvent(doc.Style());
    // Wraps the real event to count its calls and to check that each one asks for a link style.
    const TURLScanEvent counted = [&](int oldStyleNo, int &newStyleNo, bool toHypertext) {
        EXPECT_TRUE(toHypertext);
        ++calls;
        linkStyle(oldStyleNo, newStyleNo, toHypertext);
    };
    ASSERT_TRUE(ScanURLs(doc, true, counted));
    EXPECT_EQ(calls, 2);
    ASSERT_EQ(doc.Style().TextStyles.Count(), 2);
    const TFontInfo &link = doc.Style().TextStyles[1];
    EXPECT_TRUE(link.Jump);
    EXPECT_TRUE(link.Style.testFlag(fsUnderline));
    EXPECT_EQ(link.Color, clBlue);
    EXPECT_EQ(link.JumpCursor, crJump);
    EXPECT_FALSE(link.Standard);
    // The link style is derived from the item's own style, so it keeps style 0's font.
    EXPECT_EQ(link.FontName, doc.Style().TextStyles[0].FontName);
    EXPECT_EQ(Texts(doc.RVData), (QStringList{"one ", "www.a.example", "two ", "www.b.example", " three"}));

    // The second scan finds the link items already in the style it would give them.
    const TRVDocument once = doc;
    calls = 0;
    // The event is still offered both link items, but the style it returns is the one they already
    // have, so nothing changes and the scan returns false.
    EXPECT_FALSE(ScanURLs(doc, true, counted));
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(doc == once);

    // A style equal to the link style already in the sheet is taken rather than a new one.
    TRVDocument fresh = CardWith({});
    // The prepared style copies style 0 with Jump, underline and blue set. After the scan the
    // sheet still holds two styles and the link is in style 1, so the equal style was found rather
    // than a duplicate added.
    TFontInfo ready = fresh.Style().TextStyles[0];
    ready.Jump = true;
    ready.Style = fsUnderline;
    ready.Color = clBlue;
    fresh.Style().TextStyles.Add(ready);
    TRVItemList freshItems;
    freshItems.push_back(Text(0, QStringLiteral("www.c.example")));
    fresh.ReplaceItems(std::move(freshItems));
    EXPECT_TRUE(ScanURLs(fresh, true, MakeURLScanEvent(fresh.Style())));
    EXPECT_EQ(fresh.Style().TextStyles.Count(), 2);
    EXPECT_EQ(fresh.RVData.GetItemStyle(0), 1);
}

TEST(URLScanDocumentTest, LinkOfAnotherColourIsSplitAndKeepsItsTagOnPlainPieces)
{
    // The item is already a red link with a card: target. The scan gives the URL piece a new blue
    // link style (style 2) and its own target, while the pieces around it stay in style 1 and keep
    // the old tag.
    TRVDocument doc = CardWith({});
    TFontInfo red = doc.Style().TextStyles[0];
    red.Jump = true;
    red.Color = clRed;
    doc.Style().TextStyles.Add(red);
    TRVItemList items;
    auto item = Text(1, QStringLiteral("see www.a.example here"));
    item->Tag.Text = QStringLiteral("card:Old");
    items.push_back(std::move(item));
    doc.ReplaceItems(std::move(items));

    ASSERT_TRUE(ScanURLs(doc, true, MakeURLScanEvent(doc.Style())));
    ASSERT_EQ(doc.RVData.ItemCount(), 3);
    EXPECT_EQ(doc.RVData.GetItemStyle(0), 1);
    EXPECT_EQ(doc.RVData.Item(0).Tag.Text, QStringLiteral("card:Old"));
    EXPECT_EQ(doc.RVData.GetItemStyle(1), 2);
    EXPECT_EQ(doc.RVData.Item(1).Tag.Text, QStringLiteral("www.a.example"));
    EXPECT_EQ(doc.RVData.GetItemStyle(2), 1);
    EXPECT_EQ(doc.RVData.Item(2).Tag.Text, QStringLiteral("card:Old"));
    EXPECT_EQ(doc.Style().TextStyles[2].Color, clBlue);
}

TEST(URLScanDocumentTest, PiecesKeepTheParagraphAndTheFirstKeepsTheLineStart)
{
    TRVDocument doc = CardWith({});
    // A second paragraph style lets the third item sit in a paragraph of its own.
    doc.Style().ParaStyles.Add();
    TRVItemList items;
    items.push_back(Text(0, QStringLiteral("first line")));
    auto second = Text(0, QStringLiteral("www.a.example middle joe@b.example"));
    second->SetBR(true);
    second->ParaNo = 0;
    second->Hint = QStringLiteral("hint");
    second->Checkpoint = TRVCheckpoint{{}, QStringLiteral("mark"), true};
    items.push_back(std::move(second));
    auto third = Text(0, QStringLiteral("www.whole.example"));
    third->ParaNo = 1;
    third->SetPageBreakBefore(true);
    items.push_back(std::move(third));
    doc.ReplaceItems(std::move(items));

    ASSERT_TRUE(ScanURLs(doc, true, MakeURLScanEvent(doc.Style())));
    const TCustomRVData &d = doc.RVData;
    EXPECT_EQ(Texts(d),
              (QStringList{"first line", "www.a.example", " middle ", "joe@b.example", "www.whole.example"}));
    EXPECT_TRUE(d.Item(1).BR());
    EXPECT_TRUE(d.Item(1).Checkpoint.has_value());
    for (int i = 2; i <= 3; ++i) {
        EXPECT_TRUE(d.Item(i).SameAsPrev());
        EXPECT_FALSE(d.Item(i).BR());
        EXPECT_FALSE(d.Item(i).Checkpoint.has_value());
        EXPECT_EQ(d.Item(i).ParaNo, 0);
        EXPECT_EQ(d.Item(i).Hint, QStringLiteral("hint"));
    }
    // A text that is the link alone keeps its place and flags.
    EXPECT_TRUE(d.IsParaStart(4));
    EXPECT_TRUE(d.Item(4).PageBreakBefore());
    EXPECT_EQ(d.Item(4).ParaNo, 1);
    EXPECT_EQ(d.Item(4).Tag.Text, QStringLiteral("www.whole.example"));
}

TEST(URLScanDocumentTest, TargetsOnlyWhenAskedAndTagsAreTexts)
{
    // All four combinations are covered. The item always splits into "go " and the link, and the
    // link piece gets its own text as target only when tags are texts and assigning is asked for;
    // otherwise it keeps the copied "old" tag.
    for (const bool tagsAreTexts : {false, true}) {
        for (const bool assign : {false, true}) {
            TRVItemList items;
            auto item = Text(0, QStringLiteral("go www.a.example"));
            item->Tag.Text = QStringLiteral("old");
            items.push_back(std::move(item));
            TRVDocument doc = CardWith(std::move(items));
            doc.Properties.Options.setFlag(rvoTagsArePChars, tagsAreTexts);
            ASSERT_TRUE(ScanURLs(doc, assign, MakeURLScanEvent(doc.Style())));
            ASSERT_EQ(doc.RVData.ItemCount(), 2);
            EXPECT_EQ(doc.RVData.Item(1).Tag.Text,
                      tagsAreTexts && assign ? QStringLiteral("www.a.example") : QStringLiteral("old"));
        }
    }
}

TEST(URLScanDocumentTest, ScanningOneItemLeavesTheOthers)
{
    TRVItemList items;
    items.push_back(Text(0, QStringLiteral("www.x.example y")));
    items.push_back(Text(0, QStringLiteral("\u201Cwww.w.example\u201D")));
    items.push_back(Text(0, QStringLiteral("www.v.example")));
    TRVDocument doc = CardWith(std::move(items));
    const TURLScanEvent event = MakeURLScanEvent(doc.Style());

    EXPECT_TRUE(ScanItemURLsW(doc.RVData, 1, doc.Style(), true, event));
    EXPECT_EQ(Texts(doc.RVData),
              (QStringList{"www.x.example y", "\u201C", "www.w.example", "\u201D", "www.v.example"}));
    EXPECT_TRUE(ScanItemURLsA(doc.RVData, 0, doc.Style(), true, event));
    EXPECT_EQ(Links(doc), (QStringList{"www.x.example=www.x.example", "www.w.example=www.w.example"}));
    EXPECT_EQ(doc.RVData.ItemCount(), 6);
    // The link item is in the link style already.
    EXPECT_FALSE(ScanItemURLsW(doc.RVData, 0, doc.Style(), true, event));
    EXPECT_NO_THROW(doc.RVData.Validate(doc.Style()));
}

// Each item is judged on its own text, so a word formatted in two styles is two words.
TEST(URLScanDocumentTest, WordOverTwoItemsIsTwoWords)
{
    TRVDocument doc = CardWith({});
    TFontInfo bold = doc.Style().TextStyles[0];
    bold.Style = fsBold;
    // Style 1 is a bold copy of style 0, so the three items stay separate even though each
    // continues the previous one.
    doc.Style().TextStyles.Add(bold);
    TRVItemList items;
    items.push_back(Text(0, QStringLiteral("joe@exam")));
    items.push_back(Text(1, QStringLiteral("ple.com and www.exa")));
    items.push_back(Text(0, QStringLiteral("mple.com")));
    for (auto &item : items)
        item->SetSameAsPrev(true);
    doc.ReplaceItems(std::move(items));
    ScanURLs(doc, true, MakeURLScanEvent(doc.Style()));
    EXPECT_EQ(Links(doc), QStringList{"www.exa=www.exa"});
}

// An event that keeps the style, or names one the sheet does not hold, leaves the item alone.
TEST(URLScanDocumentTest, EventKeepingTheStyleLeavesTheItem)
{
    TRVItemList items;
    items.push_back(Text(0, QStringLiteral("see www.a.example")));
    TRVDocument doc = CardWith(std::move(items));
    const TRVDocument before = doc;
    // The document holds only style 0. The value 0 leaves newStyleNo as the scan passed it, and
    // -1, 1 and 99 name styles the sheet lacks; in every case the scan reports false and the
    // document is unchanged.
    for (const int given : {0, -1, 1, 99}) {
        EXPECT_FALSE(ScanURLs(doc, true, [given](int, int &newStyleNo, bool) {
            if (given != 0)
                newStyleNo = given;
        })) << given;
        EXPECT_TRUE(doc == before) << given;
    }
}

// 8-bit items test each character by the byte it stands for in the item's code page; Unicode
// items by its UTF-16 value, where the typographic quotation marks end a word as well.
TEST(URLScanDocumentTest, AnsiAndUnicodeItemsSplitAlike)
{
    // The first link is wrapped in U+201C and U+201D, and the second in U+0093 and U+0094.
    const QString quoted = QStringLiteral("\u201Cwww.a.example\u201D \u0093www.b.example\u0094");
    const struct
    {
        bool unicode;
        TFontCharset charset;
        int defCodePage;
        QStringList links;
    } cases[] = {
        {true, DEFAULT_CHARSET, 1252, {"www.a.example=www.a.example", "www.b.example=www.b.example"}},
        {false, ANSI_CHARSET, 1252, {"www.a.example=www.a.example"}},
        {false, DEFAULT_CHARSET, 1252, {"www.a.example=www.a.example"}},
        {false, 204 /* Cyrillic, Windows-1251 */, 1252, {"www.a.example=www.a.example"}},
        {false, DEFAULT_CHARSET, 1251, {"www.a.example=www.a.example"}},
        // In Shift-JIS the quotation marks take two bytes each and end no word.
        {false, 128, 1252, {}},
    };
    // Each case sets style 0's Unicode flag, its charset and the sheet's default code page. The
    // mail and dial links are found in every case, and joining the item texts gives back the
    // original text, so splitting loses no characters.
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "unicode " << c.unicode << " charset " << int(c.charset)
                                        << " code page " << c.defCodePage);
        TRVDocument doc = CardWith({});
        doc.Style().TextStyles[0].Unicode = c.unicode;
        doc.Style().TextStyles[0].Charset = c.charset;
        doc.Style().DefCodePage = c.defCodePage;
        TRVItemList items;
        items.push_back(Text(0, quoted));
        items.push_back(Text(0, QStringLiteral("mail joe@x.example, call dial:0123")));
        doc.ReplaceItems(std::move(items));
        ScanURLs(doc, true, MakeURLScanEvent(doc.Style()));
        const QStringList expected =
            c.links + QStringList{"joe@x.example=mailto:joe@x.example", "dial:0123=dial:0123"};
        EXPECT_EQ(Links(doc), expected);
        EXPECT_EQ(Texts(doc.RVData).join(QString()),
                  quoted + QStringLiteral("mail joe@x.example, call dial:0123"));
        // The link style keeps the Unicode flag of the style it was made from.
        EXPECT_EQ(doc.Style().TextStyles[1].Unicode, c.unicode);
    }
}

TEST(URLScanDocumentTest, UnhideHypertextShowsHiddenTargetsOnce)
{
    // A hidden target is appended in angle brackets unless the text already is the target, or
    // already ends with " <target>", or the target is blank. It is also not appended when the
    // target is mailto: (in any letter case) followed by exactly the text.
    const struct
    {
        const char16_t *text;
        const char16_t *target;
        const char16_t *shown;
    } cases[] = {
        {u"Example", u"http://example.com", u"Example <http://example.com>"},
        {u"Phone list", u"card:Phone list", u"Phone list <card:Phone list>"},
        {u"http://example.com", u"http://example.com", u"http://example.com"},
        {u"joe@example.com", u"mailto:joe@example.com", u"joe@example.com"},
        {u"joe@example.com", u"MAILTO:joe@example.com", u"joe@example.com"},
        {u"Joe", u"mailto:joe@example.com", u"Joe <mailto:joe@example.com>"},
        {u"Example <http://example.com>", u"http://example.com", u"Example <http://example.com>"},
        {u"Example", u"  ", u"Example"},
        {u"Example", u"", u"Example"},
    };
    TRVDocument doc = CardWith({});
    TFontInfo link = doc.Style().TextStyles[0];
    link.Jump = true;
    doc.Style().TextStyles.Add(link);
    TRVItemList items;
    for (const auto &c : cases) {
        auto item = Text(1, QString::fromUtf16(c.text));
        item->Tag.Text = QString::fromUtf16(c.target);
        items.push_back(std::move(item));
    }
    // Plain text with a tag, and a link inside a table, are not touched.
    auto plain = Text(0, QStringLiteral("plain"));
    plain->Tag.Text = QStringLiteral("http://plain.example");
    items.push_back(std::move(plain));
    auto table = std::make_unique<TRVTableItemInfo>(1, 1);
    auto inCell = Text(1, QStringLiteral("Cell"));
    inCell->Tag.Text = QStringLiteral("http://cell.example");
    table->Cells(0, 0)->AddItem(std::move(inCell));
    items.push_back(std::move(table));
    doc.ReplaceItems(std::move(items));

    // The items in cases occupy the first indices in order, so each can be checked by its
    // position.
    EXPECT_TRUE(UnhideHypertext(doc.RVData, doc.Style()));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(doc.RVData.GetItemText(static_cast<int>(i)), QString::fromUtf16(cases[i].shown)) << i;
    EXPECT_EQ(doc.RVData.GetItemText(static_cast<int>(std::size(cases))), QStringLiteral("plain"));
    // The table is the last item, and the link inside its cell keeps its text, so only top-level
    // links are unhidden.
    const auto &cell =
        *static_cast<TRVTableItemInfo &>(doc.RVData.Item(doc.RVData.ItemCount() - 1)).Cells(0, 0);
    EXPECT_EQ(cell.GetItemText(0), QStringLiteral("Cell"));

    const TRVDocument once = doc;
    // Every target is now shown or was never to be shown, so a second run reports false.
    EXPECT_FALSE(UnhideHypertext(doc.RVData, doc.Style()));
    EXPECT_TRUE(doc == once);
}

TEST(URLScanDocumentTest, ScanningACardTwiceChangesNothingMore)
{
    TRVDocument doc = CardWith({});
    TRVItemList items;
    items.push_back(Text(0, QStringLiteral("Write to joe@example.com or see ")));
    doc.ReplaceItems(std::move(items));
    ASSERT_TRUE(ScanCardURLs(doc, true));
    const int linkStyle = doc.RVData.GetItemStyle(1);
    // A link typed by hand with a hidden target, in the style the scan made.
    TRVItemList more;
    auto manual = Text(linkStyle, QStringLiteral("our site"));
    manual->Tag.Text = QStringLiteral("http://www.example.com");
    more.push_back(std::move(manual));
    doc.AppendItems(std::move(more));
    doc.RVData.Item(doc.RVData.ItemCount() - 1).SetSameAsPrev(true);

    // The second scan finds no new address but shows the hand-made link's hidden target, so it
    // still returns true; the third scan changes nothing and the sheet still holds two styles.
    ASSERT_TRUE(ScanCardURLs(doc, true));
    EXPECT_EQ(Texts(doc.RVData),
              (QStringList{"Write to ", "joe@example.com", " or see ", "our site <http://www.example.com>"}));
    const TRVDocument once = doc;
    EXPECT_FALSE(ScanCardURLs(doc, true));
    EXPECT_TRUE(doc == once);
    EXPECT_EQ(doc.Style().TextStyles.Count(), 2);
}

TEST(URLScanDocumentTest, EmptyCards)
{
    TRVDocument doc = CardWith({});
    // A document with no items counts as empty, and so does one empty text item in style 0.
    EXPECT_TRUE(IsCardEmpty(doc.RVData));
    TRVItemList one;
    one.push_back(Text(0, QString()));
    doc.ReplaceItems(std::move(one));
    EXPECT_TRUE(IsCardEmpty(doc.RVData));

    doc.Style().TextStyles.Add();
    TRVItemList styled;
    styled.push_back(Text(1, QString()));
    doc.ReplaceItems(std::move(styled));
    // An empty item in any style other than 0, a single space, or two empty items all make the
    // card count as not empty.
    EXPECT_FALSE(IsCardEmpty(doc.RVData));

    TRVItemList text;
    text.push_back(Text(0, QStringLiteral(" ")));
    doc.ReplaceItems(std::move(text));
    EXPECT_FALSE(IsCardEmpty(doc.RVData));

    TRVItemList two;
    two.push_back(Text(0, QString()));
    two.push_back(Text(0, QString()));
    doc.ReplaceItems(std::move(two));
    EXPECT_FALSE(IsCardEmpty(doc.RVData));
}

} // namespace
