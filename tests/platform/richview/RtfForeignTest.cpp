/*
 * Loads RTF written by other programs and checks that text, character and paragraph formatting,
 * links, lists and tables survive, then feeds the reader hostile and randomly damaged input.
 * RVLoadRTF fills a TRVDocument and its style sheet; the tests read the result through PlainText,
 * Render and the sheet, locating items with FindText and Markers, which walk nested content
 * through ForEachItem. Two parameterised suites run tables of cases: rich-edit bodies that must
 * load to exact plain text, and hostile inputs that must raise ERichViewError with a given message
 * fragment while leaving the document equal to its state before the load.
 */
#include "RVTestDocuments.h"
#include "RtfTestSupport.h"
#include "platform/richview/RVRTFReader.h"
#include "platform/richview/RVTable.h"
#include "platform/richview/RVTextWriter.h"
#include "support/TestFiles.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace rvtest;

namespace {

// The first text item whose text is Text, searched through tables as well.
const TCustomRVItemInfo *FindText(const TCustomRVData &data, const QString &text)
{
    const TCustomRVItemInfo *found = nullptr;
    data.ForEachItem([&](const TCustomRVItemInfo &item) {
        // The callback cannot stop the walk, so !found keeps the first match and ignores later
        // ones.
        if (!found && item.IsText() && item.ItemText == text)
            found = &item;
    });
    return found;
}

std::vector<const TRVMarkerItemInfo *> Markers(const TCustomRVData &data)
{
    std::vector<const TRVMarkerItemInfo *> markers;
    data.ForEachItem([&](const TCustomRVItemInfo &item) {
        // dynamic_cast picks out markers, in the order ForEachItem visits them.
        if (const auto *m = dynamic_cast<const TRVMarkerItemInfo *>(&item))
            markers.push_back(m);
    });
    return markers;
}

} // namespace

// Made by LibreOffice Writer from libreoffice-source.html (see tests/data/rtf/README).
TEST(RtfForeign, LibreOfficeWriterDocumentKeepsTextAndFormatting)
{
    TRVDocument doc;
    RVLoadRTF(doc, qortest::ReadTestData("rtf/libreoffice.rtf"));
    const TRVStyle &s = doc.Style();
    const QString text = PlainText(doc);
    // Each fragment must appear somewhere in the plain text; paragraphs end in CR LF and list
    // items carry their marker text.
    for (const char *line :
         {"Plain first paragraph.\r\n", "Bold and italic and underlined and red.\r\n",
          "A link here inside.\r\n", "\u2022 First bullet\r\n\u2022 Second bullet\r\n1. One\r\n2. Two\r\n",
          "A1\r\nB1\r\nMerged row\r\n", "Last paragraph.\r\n"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line << "\n" << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8("Centred café € Привет 中文"))) << text.toStdString();

    const TCustomRVItemInfo *bold = FindText(doc.RVData, "Bold");
    ASSERT_TRUE(bold);
    EXPECT_TRUE(s.TextStyles[bold->StyleNo()].Style.testFlag(fsBold));
    EXPECT_EQ(s.TextStyles[bold->StyleNo()].FontName, "DejaVu Serif");
    EXPECT_EQ(s.TextStyles[bold->StyleNo()].Size, 12);
    const TCustomRVItemInfo *italic = FindText(doc.RVData, "italic");
    ASSERT_TRUE(italic);
    EXPECT_TRUE(s.TextStyles[italic->StyleNo()].Style.testFlag(fsItalic));
    const TCustomRVItemInfo *under = FindText(doc.RVData, "underlined");
    ASSERT_TRUE(under);
    EXPECT_TRUE(s.TextStyles[under->StyleNo()].Style.testFlag(fsUnderline));
    const TCustomRVItemInfo *red = FindText(doc.RVData, "red");
    ASSERT_TRUE(red);
    EXPECT_EQ(s.TextStyles[red->StyleNo()].Color, clRed);

    const TCustomRVItemInfo *link = FindText(doc.RVData, "link here");
    ASSERT_TRUE(link);
    EXPECT_EQ(link->Tag.Text, "https://example.org/page");
    EXPECT_TRUE(s.TextStyles[link->StyleNo()].Jump);

    const TCustomRVItemInfo *centred = FindText(doc.RVData, QString::fromUtf8("Centred café € Привет 中文"));
    ASSERT_TRUE(centred);
    EXPECT_EQ(s.ParaStyles[centred->ParaNo].Alignment, rvaCenter);
    EXPECT_EQ(s.ParaStyles[centred->ParaNo].SpaceAfter, 9); // \sa140

    const auto markers = Markers(doc.RVData);
    // Four markers: the two bullets share one list and the two numbered items share another.
    ASSERT_EQ(markers.size(), 4u);
    EXPECT_EQ(markers[0]->ListNo, markers[1]->ListNo);
    EXPECT_EQ(markers[2]->ListNo, markers[3]->ListNo);
    EXPECT_EQ(s.ListStyles[markers[0]->ListNo].Levels[0].ListType, rvlstUnicodeBullet);
    EXPECT_EQ(s.ListStyles[markers[2]->ListNo].Levels[0].ListType, rvlstDecimal);
    EXPECT_EQ(s.ListStyles[markers[2]->ListNo].Levels[0].FormatString, "%0:s.");

    const TRVTableItemInfo *table = nullptr;
    // Keeps the first top-level table; later tables are skipped.
    for (int i = 0; i < doc.RVData.ItemCount(); ++i)
        if (!table)
            table = dynamic_cast<const TRVTableItemInfo *>(&doc.RVData.Item(i));
    ASSERT_TRUE(table);
    EXPECT_EQ(table->RowCount(), 2);
    EXPECT_EQ(table->ColCount(), 2);
    ASSERT_TRUE(table->Cells(1, 0));
    // The second row is a single cell spanning both columns, so position (1,1) holds no cell.
    EXPECT_EQ(table->Cells(1, 0)->ColSpan, 2);
    EXPECT_FALSE(table->Cells(1, 1));
    EXPECT_TRUE(table->Cells(0, 0)->VisibleBorders.Top);
}

// Bodies as the Windows rich-edit control (WordPad, old card files) writes them.
struct RichEditCase
{
    // Name becomes the test name through the generator below, so each must be unique and a valid
    // identifier.
    const char *Name;
    const char *Rtf;
    const char *Text;
};

// Each entry is a body as written and the exact plain text expected after loading, with lines
// ending in CR LF.
const RichEditCase kRichEdit[] = {
    {"DoubleByteCodePage",
     "{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fnil\\fcharset128 MS Gothic;}{\\f1\\fnil\\fcharset0 "
     "Arial;}}\\f0 \\'93\\'fa\\'96\\'7b\\f1  ok\\par}",
     "日本 ok\r\n"},
    {"CharsetHexAndBold",
     "{\\rtf1\\ansi\\ansicpg1251\\deff0\\deflang1049{\\fonttbl{\\f0\\fswiss\\fcharset204{\\*\\fname "
     "Arial;}Arial "
     "CYR;}{\\f1\\fswiss\\fcharset0 Arial;}}\r\n{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
     "\\viewkind4\\uc1\\pard\\f0\\fs20\\'cf\\'f0\\'e8\\'e2\\'e5\\'f2 \\cf1\\b\\'ec\\'e8\\'f0\\cf0\\b0\\f1  "
     "caf\\'e9\\par\r\n}\r\n",
     "Привет мир café\r\n"},
    {"UnicodeWithFallback",
     "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}\r\n"
     "\\uc1\\pard\\f0\\fs20 \\u8364?uro \\u20013\\'3f\\uc2\\u25991\\'3f\\'3f!\\uc0\\u1071 \\par\r\n}",
     "€uro 中文!Я\r\n"},
    {"OldStyleBullets",
     "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}{\\f1\\fnil\\fcharset2 Symbol;}}\r\n"
     "\\pard\\f0\\fs20 Shopping\\par\r\n"
     "{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}\\fi-720\\li720 "
     "Bread\\par\r\n"
     "{\\pntext\\f1\\'B7\\tab}Milk\\par\r\n"
     "\\pard{\\pntext\\f0 3.\\tab}{\\*\\pn\\pnlvlbody\\pndec\\pnstart3{\\pntxta.}}\\fi-360\\li360 "
     "Third\\par\r\n"
     "{\\pntext\\f0 4.\\tab}Fourth\\par\r\n\\pard Done\\par\r\n}",
     "Shopping\r\n\u2022 Bread\r\n\u2022 Milk\r\n3. Third\r\n4. Fourth\r\nDone\r\n"},
    {"BackslashLineEnds",
     "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Courier New;}}\\f0\\fs20 first\\\r\nsecond\\\nthird\r\n"
     "still third\\line broken\\par}",
     "first\r\nsecond\r\nthirdstill third\r\nbroken\r\n"},
    {"SpecialCharactersAndFields",
     "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 \\ldblquote quoted\\rdblquote\\~\\emdash\\tab "
     "{\\field{\\*\\fldinst { PAGE }}{\\fldrslt 7}} {\\*\\unknown skipped} {\\object\\objemb{\\*\\objdata "
     "0102}"
     "{\\result shown}}\\bin3 {}xy\\par}trailing bytes",
     "“quoted”\u00A0—\t7  showny\r\n"},
};

class RtfRichEdit : public testing::TestWithParam<RichEditCase>
{
};

TEST_P(RtfRichEdit, LoadsAllText)
{
    TRVDocument doc;
    RVLoadRTF(doc, QByteArray(GetParam().Rtf));
    // The whole plain text must match, so a lost, doubled or extra character fails the case.
    EXPECT_EQ(PlainText(doc), QString::fromUtf8(GetParam().Text));
}

INSTANTIATE_TEST_SUITE_P(Bodies, RtfRichEdit, testing::ValuesIn(kRichEdit),
                         [](const testing::TestParamInfo<RichEditCase> &p) { return p.param.Name; });

TEST(RtfForeign, RichEditFormattingBecomesStyles)
{
    TRVDocument doc;
    // Uses the table by position: entry 1 is CharsetHexAndBold and entry 3 below is
    // OldStyleBullets, so reordering kRichEdit breaks this test.
    RVLoadRTF(doc, QByteArray(kRichEdit[1].Rtf));
    const TCustomRVItemInfo *bold = FindText(doc.RVData, QString::fromUtf8("мир"));
    ASSERT_TRUE(bold);
    const TFontInfo &fi = doc.Style().TextStyles[bold->StyleNo()];
    EXPECT_TRUE(fi.Style.testFlag(fsBold));
    EXPECT_EQ(fi.Color, clRed);
    EXPECT_EQ(fi.FontName, "Arial CYR");
    EXPECT_EQ(fi.Charset, 204);
    EXPECT_EQ(fi.Size, 10);
    // Each distinct format once: the default style, the Cyrillic plain run, the bold red run and
    // the Latin run.
    EXPECT_EQ(doc.Style().TextStyles.Count(), 4);

    TRVDocument bullets;
    RVLoadRTF(bullets, QByteArray(kRichEdit[3].Rtf));
    const auto markers = Markers(bullets.RVData);
    ASSERT_EQ(markers.size(), 4u);
    EXPECT_EQ(markers[0]->ListNo, markers[1]->ListNo);
    // The bulleted and the numbered paragraphs land in different lists.
    EXPECT_NE(markers[1]->ListNo, markers[2]->ListNo);
    const TRVListLevel &level = bullets.Style().ListStyles[markers[0]->ListNo].Levels[0];
    EXPECT_EQ(level.LeftIndent, 48);
    EXPECT_EQ(level.MarkerIndent, 0);
    // The numbered list starts from 3, taken from \pnstart3 in the body.
    EXPECT_EQ(bullets.Style().ListStyles[markers[2]->ListNo].Levels[0].StartFrom, 3);
}

// The five-byte test that tells an RTF body from plain text.
// Text after a page break inside a paragraph starts a new paragraph on the new page.
TEST(RtfForeign, PageBreakInsideAParagraphStartsOne)
{
    TRVDocument doc;
    RVLoadRTF(doc, QByteArray("{\\rtf1 one\\page two\\par\\page\\pard three\\par}"));
    // Each \page marks the next item with "^", and the text after it starts a new paragraph.
    EXPECT_EQ(Render(doc.RVData), "/P0 one@1 ^/P0 two@1 ^/P0 three@1");
}

TEST(RtfForeign, RtfTestLooksAtTheFirstFiveBytes)
{
    // Only the exact, case-sensitive prefix "{\rtf" at the very start counts; a leading blank,
    // capitals, a shorter input or an empty one fail.
    EXPECT_TRUE(RVIsRTF("{\\rtf1\\ansi}"));
    EXPECT_TRUE(RVIsRTF("{\\rtf"));
    EXPECT_FALSE(RVIsRTF(" {\\rtf1}"));
    EXPECT_FALSE(RVIsRTF("{\\RTF1}"));
    EXPECT_FALSE(RVIsRTF("{\\rt"));
    EXPECT_FALSE(RVIsRTF(""));
}

struct HostileCase
{
    const char *Name;
    // Builds the input only when the case runs.
    QByteArray (*Make)();
    // A fragment the error message must contain.
    const char *Message;
};

const HostileCase kHostile[] = {
    {"DeepNesting", [] { return "{\\rtf1 " + QByteArray(100000, '{') + "x" + QByteArray(100000, '}') + "}"; },
     "nested"},
    {"HugeBin", [] { return QByteArray("{\\rtf1 \\bin2000000000 abc}"); }, "\\bin"},
    {"NegativeBin", [] { return QByteArray("{\\rtf1 \\bin-5 abc}"); }, "\\bin"},
    {"UnterminatedGroup", [] { return QByteArray("{\\rtf1 {\\b bold} {\\i open"); }, "groups are closed"},
    {"BadHex", [] { return QByteArray("{\\rtf1 abc\\'zz}"); }, "hexadecimal"},
    {"TruncatedHex", [] { return QByteArray("{\\rtf1 abc\\'4"); }, "\\'"},
    {"BadPictureHex", [] { return QByteArray("{\\rtf1 {\\pict\\pngblip 89504eXY}}"); }, "hexadecimal"},
    {"NoGroup", [] { return QByteArray("plain text, not RTF"); }, "no RTF group"},
    {"Empty", [] { return QByteArray(); }, "no RTF group"},
    {"ClosedFirst", [] { return QByteArray("}{\\rtf1 x}"); }, "does not start"},
    {"EndsInControlWord", [] { return QByteArray("{\\rtf1 x\\"); }, "control word"},
    {"TooManyCellsInARow", [] { return "{\\rtf1 \\trowd" + QByteArray("\\cellx100").repeated(2000) + "}"; },
     "cells"},
    {"TooManyRows",
     [] { return "{\\rtf1 \\trowd\\cellx100 " + QByteArray("\\intbl a\\cell\\row ").repeated(10001) + "}"; },
     "rows"},
    {"TooManyFormats",
     [] {
         QByteArray rtf = "{\\rtf1 ";
         // 2500 runs, each with a different \expndtw value, so every run needs a format of its
         // own.
         for (int i = 0; i < 2500; ++i)
             rtf += "\\expndtw" + QByteArray::number(i * 15) + " x";
         return rtf + "}";
     },
     "formats"},
    {"TooDeepTables", [] { return QByteArray("{\\rtf1 \\itap40\\intbl x\\nestcell}"); }, "nested"},
};

class RtfHostile : public testing::TestWithParam<HostileCase>
{
};

// Hostile input gives a clear error and leaves the document and its style sheet as they were.
TEST_P(RtfHostile, GivesACleanErrorAndChangesNothing)
{
    TRVDocument doc;
    TRVItemList items;
    items.push_back(U(0, "kept", 0, true));
    doc.AppendItems(std::move(items));
    // A copy taken before the load, compared with the document afterwards.
    const TRVDocument before = doc;
    try {
        RVLoadRTF(doc, GetParam().Make());
        // Reached only if the load returned without throwing.
        FAIL() << "no error";
    } catch (const ERichViewError &e) {
        EXPECT_TRUE(e.Message().contains(QLatin1String(GetParam().Message))) << e.Message().toStdString();
    }
    EXPECT_TRUE(doc == before);
}

INSTANTIATE_TEST_SUITE_P(Inputs, RtfHostile, testing::ValuesIn(kHostile),
                         [](const testing::TestParamInfo<HostileCase> &p) { return p.param.Name; });

// Damaged copies of a real document either load or fail cleanly; nothing else may happen.
TEST(RtfHostile, DamagedDocumentsLoadOrFailCleanly)
{
    const QByteArray original = qortest::ReadTestData("rtf/libreoffice.rtf");
    // The fixed seed makes the same 300 damaged copies on every run.
    QRandomGenerator random(13);
    for (int round = 0; round < 300; ++round) {
        QByteArray damaged = original;
        // Every third round cuts the file at a random length below its size; the others overwrite
        // 1 + round % 20 bytes at random positions with random values.
        if (round % 3 == 0) {
            damaged.truncate(random.bounded(damaged.size()));
        } else {
            for (int k = 0; k < 1 + round % 20; ++k)
                damaged[random.bounded(damaged.size())] = static_cast<char>(random.bounded(256));
        }
        TRVDocument doc;
        bool loaded = false;
        try {
            RVLoadRTF(doc, damaged);
            loaded = true;
        } catch (const ERichViewError &) {
        }
        // The check runs outside the load's catch: it throws the same error type, and a document the
        // reader called good must really be good.
        if (loaded) {
            try {
                doc.RVData.Validate(doc.Style());
            } catch (const ERichViewError &e) {
                ADD_FAILURE() << "round " << round
                              << ": loaded an invalid document: " << e.Message().toStdString();
            }
        }
    }
}
