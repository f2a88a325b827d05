/*
 * Builds documents covering plain text, character and paragraph formats, links, lists, notes,
 * pictures, tables and breaks, writes each with RVSaveRTF and reads it back with RVLoadRTF. Each
 * is read once against a copy of the original sheet and once into a fresh one. Further tests cover
 * the style sheet option, code-page encoding, insertion at a point, every item kind, writing to a
 * device, and the parts writer. For the parts writer, the RTF built one part at a time is compared
 * byte for byte with the RTF of the same parts joined into one document. That joined document is
 * built by WritePartsAndJoin.
 */
#include "RVTestDocuments.h"
#include "RtfTestSupport.h"
#include "platform/richview/RVHTMLWriter.h"
#include "platform/richview/RVRTFReader.h"
#include "platform/richview/RVRTFWriter.h"
#include "platform/richview/RVTextWriter.h"
#include "support/FillingDevice.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <iterator>
#include <vector>

using namespace rvtest;

namespace {

// True when any item ForEachItem visits is a text item whose whole text equals text; text inside a
// longer run does not count, and once found stays true.
bool FindTextIn(const TCustomRVData &data, const QString &text)
{
    bool found = false;
    data.ForEachItem(
        [&](const TCustomRVItemInfo &item) { found = found || (item.IsText() && item.ItemText == text); });
    return found;
}

// One parameter of the RtfRoundTrip suite: Name becomes the instance's name and Make builds a new
// document on every call, so each test gets its own.
struct RoundTripCase
{
    const char *Name;
    TRVDocument (*Make)();
};

// Characters RTF must escape, an empty paragraph, a line break inside a paragraph, and leading,
// trailing and repeated spaces that must not be collapsed.
TRVDocument PlainParagraphs()
{
    TRVDocument doc;
    TRVItemList items;
    items.push_back(U(0, "Hello, world {braces} and \\ backslash", 0, true));
    items.push_back(U(0, "", 0, true));
    items.push_back(U(0, "first line", 0, true));
    items.push_back(U(0, "second line", 0));
    // BR set with SameAsPrev cleared makes this a new line of the paragraph begun by "first line"
    // rather than a new paragraph.
    items.back()->SetBR(true);
    items.back()->SetSameAsPrev(false);
    items.push_back(U(0, "  spaces   kept  ", 0, true));
    doc.AppendItems(std::move(items));
    return doc;
}

TRVDocument Formats()
{
    TRVDocument doc;
    TRVStyle &s = doc.Style();
    // Starts from a default TFontInfo, lets change alter it, appends it and returns its index,
    // which is Count() - 1 after the append.
    auto add = [&](auto change) {
        TFontInfo fi;
        change(fi);
        s.TextStyles.Add(fi);
        return s.TextStyles.Count() - 1;
    };
    const int bold = add([](TFontInfo &f) { f.Style = fsBold | fsItalic; });
    const int under = add([](TFontInfo &f) {
        f.Style = fsUnderline | fsStrikeOut;
        f.UnderlineType = rvutDouble;
        f.UnderlineColor = clRed;
    });
    const int colours = add([](TFontInfo &f) {
        f.Color = clNavy;
        f.BackColor = clYellow;
        f.StyleEx = rvfsAllCaps;
    });
    const int cyrillic = add([](TFontInfo &f) {
        f.FontName = "Times New Roman";
        f.Size = 14;
        f.Charset = 204;
    });
    const int scripts = add([](TFontInfo &f) {
        f.SubSuperScriptType = rvsssSuperScript;
        f.CharScale = 150;
        f.CharSpacing = 2;
        f.Options = rvteoHidden;
    });
    // A vertical shift without sub- or superscript, kept apart from the scripts style so each
    // property is read back on its own.
    const int raised = add([](TFontInfo &f) { f.VShift = 50; });
    // Same pattern as add, for paragraph styles: the returned index is what the items below pass
    // as ParaNo.
    auto para = [&](auto change) {
        TParaInfo pi;
        change(pi);
        s.ParaStyles.Add(pi);
        return s.ParaStyles.Count() - 1;
    };
    const int centred = para([](TParaInfo &p) {
        p.Alignment = rvaCenter;
        p.LeftIndent = 20;
        p.RightIndent = 10;
        // A negative first indent puts the first line left of the left indent (a hanging indent),
        // so its sign must survive the trip.
        p.FirstIndent = -8;
        p.SpaceBefore = 4;
        p.SpaceAfter = 6;
        p.LineSpacing = 150;
    });
    const int bordered = para([](TParaInfo &p) {
        p.Alignment = rvaJustify;
        // An exact line height, where the centred style above uses the default spacing type with a
        // percentage-like value of 150.
        p.LineSpacingType = rvlsLineHeightExact;
        p.LineSpacing = 20;
        p.Border.Style = rvbDouble;
        p.Border.Width = 2;
        p.Border.Color = clMaroon;
        p.Border.VisibleBorders.Left = false;
        p.Border.BorderOffsets = {0, 4, 3, 4};
        p.Border.BorderOffsets.Left = 0;
        p.Background.Color = clSilver;
        // Three pagination options combined in one flag set, so the reader must restore every bit
        // of it.
        p.Options = rvpaoKeepLinesTogether | rvpaoKeepWithNext | rvpaoWidowOrphanControl;
    });
    const int tabs = para([](TParaInfo &p) {
        p.Alignment = rvaRight;
        // Three tab stops, each given as position, alignment and leader; the first has no leader.
        p.Tabs = {{40, rvtaLeft, ""}, {120, rvtaRight, "."}, {200, rvtaCenter, "-"}};
    });
    TRVItemList items;
    items.push_back(U(0, "plain ", centred, true));
    items.push_back(U(bold, "bold italic", centred));
    items.push_back(U(under, " double underline", centred));
    items.push_back(U(colours, "caps on yellow", bordered, true));
    items.push_back(U(cyrillic, QString::fromUtf8("Привет, мир"), bordered));
    // Characters outside the code page: an emoji beyond the BMP (a surrogate pair in QString), a
    // no-break space and a soft hyphen, besides accents, euro and CJK.
    items.push_back(U(0, QString::fromUtf8("café € 中文 😀 non\u00A0breaking soft\u00ADhyphen"), tabs, true));
    // One style carries superscript, character scale, spacing and the hidden option together.
    items.push_back(U(scripts, "hidden super", tabs));
    items.push_back(U(raised, "raised", tabs));
    doc.AppendItems(std::move(items));
    return doc;
}

// Style 1 is a jump style. Two adjacent runs share one target, and that target holds quotes, a
// backslash and an ampersand that RTF field code must escape. Another run has a target that is not
// a URL, and a hot picture carries its own target.
TRVDocument Links()
{
    TRVDocument doc;
    TFontInfo jump;
    jump.Jump = true;
    jump.Color = clBlue;
    jump.Style = fsUnderline;
    doc.Style().TextStyles.Add(jump);
    TRVItemList items;
    items.push_back(U(0, "See ", 0, true));
    items.push_back(U(1, "the page", 0));
    items.back()->Tag.Text = "https://example.org/a?b=1&c=\"quoted\"\\x";
    items.push_back(U(1, " and more", 0));
    items.back()->Tag.Text = "https://example.org/a?b=1&c=\"quoted\"\\x";
    items.push_back(U(1, "card link", 0));
    items.back()->Tag.Text = "card:Some card";
    items.push_back(U(0, " after.", 0));
    auto hot = std::make_unique<TRVHotGraphicItemInfo>();
    hot->Image = PngGraphic(3, 2);
    hot->Tag.Text = "https://example.org/picture";
    // The hot picture continues the " after." paragraph rather than starting one.
    hot->SetSameAsPrev(true);
    items.push_back(std::move(hot));
    // Joined on insertion: both runs share the target.
    doc.AppendItems(std::move(items));
    doc.RVData.ConcateItems(0, doc.RVData.ItemCount() - 1, doc.Style());
    return doc;
}

// Two list styles, a custom two-level numbered list and a one-level Unicode bullet list; every
// marker uses paragraph style 1, whose left indent matches level 0.
TRVDocument Lists()
{
    TRVDocument doc;
    TRVListInfo numbered;
    numbered.Standard = false;
    TRVListLevel l0;
    l0.ListType = rvlstDecimal;
    // %0:s stands for level 0's number, so level 0 shows "1.", "2." and so on.
    l0.FormatString = "%0:s.";
    l0.LeftIndent = 24;
    l0.MarkerIndent = 6;
    l0.FirstIndent = 0;
    TRVListLevel l1 = l0;
    l1.ListType = rvlstLowerRoman;
    // Combines both levels' numbers; with StartFrom 3 in lower roman, the sub-item after "1."
    // reads "1.iii)".
    l1.FormatString = "%0:s.%1:s)";
    l1.LeftIndent = 48;
    l1.MarkerIndent = 30;
    l1.StartFrom = 3;
    l1.Font.Style = fsBold;
    l1.Font.Color = clGreen;
    l1.Options = rvloContinuous;
    numbered.Levels = {l0, l1};
    doc.Style().ListStyles.Add(numbered);
    TRVListInfo bullets;
    TRVListLevel b;
    b.ListType = rvlstUnicodeBullet;
    b.FormatStringW = QString(QChar(0x2022));
    b.Font.Name = "Symbol";
    b.Font.Size = 10;
    b.LeftIndent = 20;
    bullets.Levels = {b};
    doc.Style().ListStyles.Add(bullets);
    TParaInfo listPara;
    listPara.LeftIndent = 24;
    doc.Style().ParaStyles.Add(listPara);

    TRVItemList items;
    // The lambda takes reset before start, while the marker's constructor takes start before
    // reset; the call below swaps them into place.
    auto marker = [&](int list, int level, bool reset = false, int start = 1) {
        auto m = std::make_unique<TRVMarkerItemInfo>(list, level, start, reset);
        m->ParaNo = 1;
        items.push_back(std::move(m));
    };
    items.push_back(U(0, "Before the list", 0, true));
    marker(0, 0);
    items.push_back(U(0, "one", 1));
    marker(0, 1);
    items.push_back(U(0, "one, sub", 1));
    marker(0, 0);
    items.push_back(U(0, "two", 1));
    marker(1, 0);
    items.push_back(U(0, "bullet", 1));
    // Restarts list 0 at 5 instead of continuing after "two".
    marker(0, 0, true, 5);
    items.push_back(U(0, "five again", 1));
    // This marker has no text after it, so the document ends on a marker paragraph.
    marker(1, 0);
    doc.AppendItems(std::move(items));
    return doc;
}

TRVDocument Pictures()
{
    TRVDocument doc;
    QImage image(5, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    TRVItemList items;
    items.push_back(U(0, "Pictures:", 0, true));
    // Every picture continues the "Pictures:" paragraph; w and h default to 0, and only the bitmap
    // and the metafile get an explicit size.
    auto add = [&](TRVGraphic g, int w = 0, int h = 0) {
        auto p = std::make_unique<TRVGraphicItemInfo>();
        p->Image = std::move(g);
        p->ImageWidth = w;
        p->ImageHeight = h;
        p->SetSameAsPrev(true);
        items.push_back(std::move(p));
    };
    add(PngGraphic(7, 3));
    // The same blue image stored once as JPEG and once as a bitmap, so both graphic class names
    // must come back.
    add(TRVGraphic::FromImage(image, "TJPEGImage"));
    add(TRVGraphic::FromImage(image, "TBitmap"), 20, 16);
    QByteArray emf(88, '\0');
    emf[0] = 1;
    emf.replace(40, 4, " EMF");
    add(TRVGraphic{"TMetafile", emf}, 30, 20);
    items.push_back(U(0, "after", 0));
    doc.AppendItems(std::move(items));
    return doc;
}

// A 3×3 table with a bold first row (style 1, added at the next line through Add().Style), two
// merges and one heading row. It also has a coloured, middle-aligned cell with a best width, a
// cell without its top border and a cell with two paragraphs. One cell holds only a nested table,
// and a second 1×1 table follows a paragraph.
TRVDocument Tables()
{
    TRVDocument doc;
    doc.Style().TextStyles.Add().Style = fsBold;
    TRVItemList items;
    items.push_back(U(0, "Table follows", 0, true));
    auto table = std::make_unique<TRVTableItemInfo>(3, 3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            table->Cells(r, c)->AddItem(U(r == 0 ? 1 : 0, QString("r%1c%2").arg(r).arg(c), 0, true));
    table->MergeCells(0, 0, 2, 1);
    table->MergeCells(1, 2, 1, 2);
    table->HeadingRowCount = 1;
    table->Cells(1, 0)->Color = clAqua;
    table->Cells(1, 0)->VAlign = rvcMiddle;
    table->Cells(1, 0)->BestWidth = 120;
    table->Cells(1, 1)->VisibleBorders.Top = false;
    table->Cells(1, 1)->AddItem(U(0, "second paragraph", 0, true));
    auto inner = std::make_unique<TRVTableItemInfo>(1, 2);
    inner->Cells(0, 0)->AddItem(U(0, "inner a", 0, true));
    inner->Cells(0, 1)->AddItem(U(1, "inner b", 0, true));
    // Cell (2,0)'s own text is removed before the inner table goes in, so the table is that cell's
    // only content.
    table->Cells(2, 0)->DeleteItems(0, 1);
    table->Cells(2, 0)->AddItem(std::move(inner));
    items.push_back(std::move(table));
    items.push_back(U(0, "Between tables", 0, true));
    auto last = std::make_unique<TRVTableItemInfo>(1, 1);
    last->Cells(0, 0)->AddItem(U(0, "last", 0, true));
    items.push_back(std::move(last));
    doc.AppendItems(std::move(items));
    return doc;
}

// A thick red line, a paragraph with a page break before it, a tab item joining "new page" to
// "after a tab", and a default line as the last item.
TRVDocument Breaks()
{
    TRVDocument doc;
    TRVItemList items;
    items.push_back(U(0, "Above the line", 0, true));
    auto line = std::make_unique<TRVBreakItemInfo>();
    line->LineWidth = 3;
    line->Color = clRed;
    items.push_back(std::move(line));
    items.push_back(U(0, "new page", 0, true));
    items.back()->SetPageBreakBefore(true);
    auto tab = std::make_unique<TRVTabItemInfo>();
    tab->SetSameAsPrev(true);
    items.push_back(std::move(tab));
    items.push_back(U(0, "after a tab", 0));
    // The document ends with a line item rather than a text paragraph.
    items.push_back(std::make_unique<TRVBreakItemInfo>());
    doc.AppendItems(std::move(items));
    return doc;
}

// Style 1 is superscript and is used by both note references. The footnote's own document holds a
// paragraph and a table. Both notes continue the paragraph they are in.
TRVDocument Notes()
{
    TRVDocument doc;
    doc.Style().TextStyles.Add().SubSuperScriptType = rvsssSuperScript;
    TRVItemList items;
    items.push_back(U(0, "Text with a note", 0, true));
    auto footnote = std::make_unique<TRVFootnoteItemInfo>();
    footnote->TextStyleNo = 1;
    footnote->SetSameAsPrev(true);
    footnote->Document.AddItem(U(0, "The note's own text", 0, true));
    auto table = std::make_unique<TRVTableItemInfo>(1, 2);
    table->Cells(0, 0)->AddItem(U(0, "in", 0, true));
    table->Cells(0, 1)->AddItem(U(0, "note", 0, true));
    footnote->Document.AddItem(std::move(table));
    items.push_back(std::move(footnote));
    items.push_back(U(0, " and an endnote", 0));
    auto endnote = std::make_unique<TRVEndnoteItemInfo>();
    endnote->TextStyleNo = 1;
    endnote->SetSameAsPrev(true);
    endnote->Document.AddItem(U(0, "At the end", 0, true));
    items.push_back(std::move(endnote));
    items.push_back(U(0, "Next paragraph", 0, true));
    doc.AppendItems(std::move(items));
    return doc;
}

// A table is the document's only item, and one of its cells holds an empty paragraph, so nothing
// outside the table gives the reader a paragraph.
TRVDocument OnlyATable()
{
    TRVDocument doc;
    TRVItemList items;
    auto table = std::make_unique<TRVTableItemInfo>(1, 2);
    table->Cells(0, 0)->AddItem(U(0, "alone", 0, true));
    table->Cells(0, 1)->AddItem(U(0, "", 0, true));
    items.push_back(std::move(table));
    doc.AppendItems(std::move(items));
    return doc;
}

// Each entry is one instance of both TEST_P tests below.
const RoundTripCase kCases[] = {
    {"PlainParagraphs", PlainParagraphs},
    {"Formats", Formats},
    {"Links", Links},
    {"Lists", Lists},
    {"Notes", Notes},
    {"Pictures", Pictures},
    {"Tables", Tables},
    {"Breaks", Breaks},
    {"OnlyATable", OnlyATable},
};

class RtfRoundTrip : public testing::TestWithParam<RoundTripCase>
{
};

} // namespace

// Read back against a copy of the sheet it was written with, every format finds its own style
// again, so the document must come back item for item and no style may be added.
TEST_P(RtfRoundTrip, ReadsBackTheSameDocument)
{
    // Make is called afresh, so the document is built for this test alone.
    const TRVDocument original = GetParam().Make();
    original.RVData.Validate(original.Style());
    const QByteArray rtf = RVSaveRTF(original);
    // Every byte must be below 0x80, so all non-ASCII text has to go out as escapes.
    for (char c : rtf)
        ASSERT_LT(static_cast<unsigned char>(c), 0x80) << "RTF must be 7-bit";
    ASSERT_FALSE(rtf.contains("\\bin"));

    // The copy gets a new TRVStyle copied from the original's sheet, so the reader can find every
    // format among existing styles. The three count checks below fail if it adds one instead.
    TRVDocument copy(true, std::make_shared<TRVStyle>(original.Style()));
    RVLoadRTF(copy, rtf);
    // Render gives a readable difference first; operator== then checks everything Render might not
    // show.
    EXPECT_EQ(Render(copy.RVData), Render(original.RVData)) << rtf.toStdString();
    EXPECT_TRUE(copy.RVData == original.RVData) << rtf.toStdString();
    EXPECT_EQ(copy.Style().TextStyles.Count(), original.Style().TextStyles.Count());
    EXPECT_EQ(copy.Style().ParaStyles.Count(), original.Style().ParaStyles.Count());
    EXPECT_EQ(copy.Style().ListStyles.Count(), original.Style().ListStyles.Count());
}

// Into a fresh sheet, the formats are added as new styles with the same properties.
TEST_P(RtfRoundTrip, AddsEqualStylesToAFreshSheet)
{
    const TRVDocument original = GetParam().Make();
    TRVDocument fresh;
    // A default-constructed document starts with its default sheet, so the reader has to add a
    // style for each format it finds.
    RVLoadRTF(fresh, RVSaveRTF(original));
    ASSERT_EQ(fresh.RVData.ItemCount(), original.RVData.ItemCount());
    for (int i = 0; i < original.RVData.ItemCount(); ++i) {
        const TCustomRVItemInfo &a = original.RVData.Item(i);
        const TCustomRVItemInfo &b = fresh.RVData.Item(i);
        EXPECT_EQ(a.ItemText, b.ItemText);
        ASSERT_EQ(a.IsText(), b.IsText()) << i;
        if (a.IsText()) {
            // Text styles are compared only outside the properties RTF does not carry, so equal
            // here means equal in everything RTF can say.
            EXPECT_TRUE(original.Style().TextStyles[a.StyleNo()].IsEqual(
                fresh.Style().TextStyles[b.StyleNo()], RtfNotCarriedTextProperties()))
                << "item " << i;
        }
        EXPECT_TRUE(original.Style().ParaStyles[a.ParaNo].IsEqual(fresh.Style().ParaStyles[b.ParaNo],
                                                                  RtfNotCarriedParaProperties()))
            << "item " << i;
    }
    // Starts at 1, past the sheet's own style 0; every style the reader added must have Standard
    // cleared.
    for (int i = 1; i < fresh.Style().TextStyles.Count(); ++i)
        EXPECT_FALSE(fresh.Style().TextStyles[i].Standard);
}

// The name generator uses each case's Name, which gtest accepts only when it is made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Documents, RtfRoundTrip, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<RoundTripCase> &p) { return p.param.Name; });

// The sheet's style names go into a style sheet only when the document asks for it; the body
// reads back the same either way.
TEST(RtfWriter, WritesAStyleSheetOnlyWhenAsked)
{
    TRVDocument doc = Formats();
    // The name is set on style 1, the bold italic style Formats adds first.
    doc.Style().TextStyles[1].StyleName = "Strong words";
    // Formats leaves RTFOptions at its default, which writes no style sheet even once a style has
    // a name.
    EXPECT_FALSE(RVSaveRTF(doc).contains("\\stylesheet"));
    doc.Properties.RTFOptions |= rvrtfSaveStyleSheet;
    const QByteArray rtf = RVSaveRTF(doc);
    EXPECT_TRUE(rtf.contains("{\\stylesheet"));
    EXPECT_TRUE(rtf.contains("Strong words;"));
    TRVDocument copy(true, std::make_shared<TRVStyle>(doc.Style()));
    RVLoadRTF(copy, rtf);
    // The body must read back equal with and without the style sheet.
    EXPECT_TRUE(copy.RVData == doc.RVData);
}

// Without duplicated Unicode, characters of the code page go as \'hh alone; others still as \uN.
TEST(RtfWriter, EncodesThroughTheCodePage)
{
    TRVDocument doc;
    TRVItemList items;
    items.push_back(U(0, QString::fromUtf8("é€中"), 0, true));
    doc.AppendItems(std::move(items));
    // Clears every option, rvrtfDuplicateUnicode included, so characters of the code page go out
    // only as bytes.
    doc.Properties.RTFOptions = {};
    const QByteArray plain = RVSaveRTF(doc);
    EXPECT_TRUE(plain.contains("\\'e9\\'80\\u20013\\'3f")) << plain.toStdString();
    doc.Properties.RTFOptions = rvrtfDuplicateUnicode;
    const QByteArray both = RVSaveRTF(doc);
    EXPECT_TRUE(both.contains("\\u233\\'e9\\u8364\\'80\\u20013\\'3f")) << both.toStdString();
    // The reader must decode both forms to the same text.
    for (const QByteArray &rtf : {plain, both}) {
        TRVDocument copy;
        RVLoadRTF(copy, rtf);
        EXPECT_EQ(copy.RVData.Item(0).ItemText, QString::fromUtf8("é€中"));
    }
}

// Pasting inserts the RTF's items at the point as one unit.
TEST(RtfReader, InsertsAtAPoint)
{
    TRVDocument doc;
    TRVItemList items;
    items.push_back(U(0, "Hello world", 0, true));
    doc.AppendItems(std::move(items));
    // Offset 7 counts from 1 (before the first character), so it sits before the 'w' and the
    // inserted "big " lands after "Hello ".
    RVInsertRTF(doc, 0, 7, "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil\\fcharset1 Arial;}}\\f0\\fs20 big }");
    // One item shows the inserted run merged into the existing one rather than standing beside it
    // as a separate item.
    ASSERT_EQ(doc.RVData.ItemCount(), 1);
    EXPECT_EQ(doc.RVData.Item(0).ItemText, "Hello big world");
}

// Items RTF has no form for (controls, image-list pictures, labels, sequence numbers) are written
// as well as they can be and never stop the writers; the result reads back.
TEST(RtfWriter, WritesEveryItemKind)
{
    const TRVDocument doc = EveryKind();
    const QByteArray rtf = RVSaveRTF(doc);
    TRVDocument copy;
    ASSERT_NO_THROW(RVLoadRTF(copy, rtf));
    copy.RVData.Validate(copy.Style());
    int pictures = 0, tables = 0, notes = 0;
    copy.RVData.ForEachItem([&](const TCustomRVItemInfo &item) {
        // Each comparison adds 1 when true and 0 otherwise.
        pictures += item.StyleNo() == rvsPicture || item.StyleNo() == rvsHotPicture;
        tables += item.StyleNo() == rvsTable;
        notes += item.StyleNo() == rvsFootnote || item.StyleNo() == rvsEndnote;
    });
    EXPECT_EQ(pictures, 5); // two pictures, the bullet, the hotspot and the note's picture
    EXPECT_EQ(tables, 3);
    EXPECT_EQ(notes, 2);
    EXPECT_TRUE(FindTextIn(copy.RVData, "label"));
    EXPECT_TRUE(FindTextIn(copy.RVData, "inner"));
    EXPECT_TRUE(FindTextIn(copy.RVData, "end"));

    std::vector<TRVHTMLImage> images;
    // The HTML writer is run on the original, not on the copy read back; images collects the
    // pictures it places on the page.
    const QString html = QString::fromUtf8(RVGetHTML(doc.RVData, doc.Style(), TRVHTMLOptions{}, &images));
    EXPECT_TRUE(html.contains("inner"));
    EXPECT_EQ(images.size(), 4u); // the note's picture is not shown on the page
    EXPECT_TRUE(RVGetText(doc.RVData, doc.Style(), 80).contains("label"));
}

// A document whose RTF is much larger than what the writer holds at a time reaches the device whole,
// byte for byte the RTF built in memory.
TEST(RtfWriter, LargeDocumentReachesTheDeviceAsBuiltInMemory)
{
    TRVDocument doc;
    TRVItemList items;
    const QString line = QString::fromUtf16(u"Stra\u00DFe {\\} \u20AC \u4E2D \U0001F600\t").repeated(40);
    for (int i = 0; i < 3000; ++i)
        items.push_back(U(0, line + QString::number(i), 0, i % 3 == 0));
    doc.AppendItems(std::move(items));
    const QByteArray rtf = RVSaveRTF(doc);
    // Over 4 MiB of RTF, so the device write is far larger than one piece of buffered output.
    ASSERT_GT(rtf.size(), 4 * 1024 * 1024);
    QBuffer device;
    device.open(QIODevice::WriteOnly);
    QString why;
    // The device form returns false on failure and puts the reason in why.
    EXPECT_TRUE(RVSaveRTF(doc, device, &why)) << why.toStdString();
    EXPECT_TRUE(device.data() == rtf);
}

namespace {

// The parts, in order, repeated rounds times, both written a part at a time and joined into one document
// as the card export joins cards: each part's sheet merged into the document's, its items renumbered.
// Each part is made twice (the builders are deterministic): the copy given to the writer is let go at once,
// as the export lets each card go, so later parts' items may take its addresses.
struct tPartsAndJoined
{
    // The parts writer's bytes; left empty when Save fails or the device is not a QBuffer.
    QByteArray Parts;
    // RVSaveRTF of the joined document built from the kept copies.
    QByteArray Joined;
    // Save's reason when it fails; empty otherwise.
    QString Why;
};

tPartsAndJoined WritePartsAndJoin(const std::vector<TRVDocument (*)()> &makers, int rounds,
                                  TRVRTFOptions options, QIODevice &device, const QString &workFile)
{
    TRVDocument joined;
    joined.Properties.RTFOptions = options;
    // The writer is made with the joined document's sheet before any part has been merged into it,
    // and with the same options as the joined document.
    TRVRTFPartsWriter writer(joined.Style(), options, workFile);
    TRVItemList all;
    for (int round = 0; round < rounds; ++round) {
        for (const auto make : makers) {
            TRVDocument kept = make();
            // SmartMerge brings the part's styles into the joined sheet and returns the maps from
            // the part's style numbers to the joined ones.
            const TRVStyleMaps maps = joined.Style().MergeWith(kept.Style(), rvs_merge_SmartMerge);
            RVRenumberItems(kept.RVData, maps);
            {
                // Built again and renumbered with the same maps, so the written part matches the
                // kept one; it goes out of scope right after AddPart.
                TRVDocument written = make();
                RVRenumberItems(written.RVData, maps);
                TCustomRVData part;
                // The part's items are held against the joined sheet, to which their renumbered
                // style numbers now refer.
                part.ReplaceItems(written.RVData.TakeItems(), joined.Style());
                writer.AddPart(part);
            }
            TRVItemList items = kept.RVData.TakeItems();
            // Each part starts a paragraph of its own, as each card does below its title.
            items.front()->SetSameAsPrev(false);
            items.front()->SetBR(false);
            std::move(items.begin(), items.end(), std::back_inserter(all));
        }
    }
    tPartsAndJoined result;
    // The joined RTF below is still built when Save fails, so a caller always gets Joined
    // alongside Why.
    if (writer.Save(device, &result.Why)) {
        if (auto *buffer = dynamic_cast<QBuffer *>(&device))
            result.Parts = buffer->data();
    }
    // The joined document is written in one go only after every part has gone through the parts
    // writer.
    joined.ReplaceItems(std::move(all));
    result.Joined = RVSaveRTF(joined);
    return result;
}

} // namespace

// A document written a part at a time is byte for byte the document of all the parts joined, whatever the
// parts bring late: fonts and colours of styles that only a later part adds take places in the tables
// ahead of the fonts of earlier parts' lists and the colours of their lines and table cells; lists restart;
// the style sheet's character style numbers follow every paragraph style, of which later parts add more.
// Many rounds, so that the parts' body is copied in many chunks and marks fall across their edges.
TEST(RtfWriter, PartsWrittenInTurnAreTheJoinedDocument)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct
    {
        const char *Name;
        std::vector<TRVDocument (*)()> Makers;
        int Rounds;
    } cases[] = {
        {"lists, cells and lines before the styles",
         {Lists, Tables, Breaks, Formats, Links, Notes, Pictures, EveryKind},
         150},
        {"styles first", {Formats, Links, Pictures, Lists, Tables, Breaks, Notes, EveryKind}, 3},
        {"a table alone, then a restarted list twice", {OnlyATable, Lists, Lists, PlainParagraphs}, 2},
        {"one part", {EveryKind}, 1},
    };
    for (const auto &c : cases) {
        for (const TRVRTFOptions options :
             {TRVDocumentProperties().RTFOptions, TRVRTFOptions(rvrtfSaveStyleSheet), TRVRTFOptions()}) {
            SCOPED_TRACE(testing::Message() << c.Name << ", options " << options.toInt());
            QBuffer device;
            device.open(QIODevice::WriteOnly);
            const tPartsAndJoined out =
                WritePartsAndJoin(c.Makers, c.Rounds, options, device, dir.filePath("body.XXXXXX"));
            EXPECT_TRUE(out.Why.isEmpty()) << out.Why.toStdString();
            ASSERT_FALSE(out.Joined.isEmpty());
            // Only the many-round case has to be large enough to be copied in several chunks.
            if (c.Rounds > 100) {
                EXPECT_GT(out.Joined.size(), 3 * 256 * 1024) << "too small to be copied in several chunks";
            }
            // On a mismatch this finds the first differing byte and shows 200 bytes of each side
            // starting 80 bytes before it.
            if (out.Parts != out.Joined) {
                qsizetype at = 0;
                while (at < out.Parts.size() && at < out.Joined.size() && out.Parts[at] == out.Joined[at])
                    ++at;
                ADD_FAILURE() << "the bytes differ from byte " << at << ":\nparts:  "
                              << out.Parts.mid(std::max<qsizetype>(0, at - 80), 200).toStdString()
                              << "\njoined: "
                              << out.Joined.mid(std::max<qsizetype>(0, at - 80), 200).toStdString();
            }
        }
    }
    // Hidden files are listed too, so no work file of any name may be left in the directory.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList()) << "the work file stays";
}

// A device that refuses the document, and a work file that cannot be made, are reported with the reason.
TEST(RtfWriter, PartsWriterReportsWhatRefusedItsBytes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A device that takes only a limited number of bytes; 40 rounds give more RTF than the 1000
    // passed here.
    qortest::FillingDevice full(1000);
    const tPartsAndJoined refused = WritePartsAndJoin(
        {Formats, Tables}, 40, TRVDocumentProperties().RTFOptions, full, dir.filePath("b.XXXXXX"));
    EXPECT_EQ(refused.Why, QStringLiteral("No space left on device"));

    QBuffer device;
    device.open(QIODevice::WriteOnly);
    // The work file's directory does not exist, so the work file cannot be made and Save must fail
    // with a reason.
    const tPartsAndJoined nowhere = WritePartsAndJoin({Formats}, 1, TRVDocumentProperties().RTFOptions,
                                                      device, dir.filePath("missing/b.XXXXXX"));
    EXPECT_FALSE(nowhere.Why.isEmpty());
    EXPECT_TRUE(device.data().isEmpty()) << "nothing is written without the parts";
}
