/*
 * Writes one document as plain text, once through RVGetText and once through RVSaveText in UTF-8
 * and the default code page, with widths 10 and 255. The document has a line break, a horizontal
 * line, a roman-numbered list, a tab, an accented word and a 2×2 table. Empty documents give empty
 * text. Byte strings loaded by RVLoadText are checked through Render against one style-0 paragraph
 * per line.
 */
#include "RVTestDocuments.h"
#include "RtfTestSupport.h"
#include "platform/richview/RVTable.h"
#include "platform/richview/RVTextWriter.h"

#include <gtest/gtest.h>

using namespace rvtest;

// Paragraphs and line breaks end with CR LF, a horizontal line is a row of the stated width,
// list markers show their numbers, tables give their cells between the table's separators.
TEST(TextWriter, WritesTheDocumentAsLines)
{
    TRVDocument doc;
    TRVListInfo list;
    TRVListLevel level;
    level.ListType = rvlstUpperRoman;
    // %0:s is level 0's number, so the two markers below show "I)" and "II)".
    level.FormatString = "%0:s)";
    list.Levels = {level};
    doc.Style().ListStyles.Add(list);
    TRVItemList items;
    items.push_back(U(0, "Title", 0, true));
    items.push_back(U(0, "second line", 0));
    items.back()->SetBR(true);
    items.back()->SetSameAsPrev(false);
    items.push_back(std::make_unique<TRVBreakItemInfo>());
    items.push_back(std::make_unique<TRVMarkerItemInfo>(0, 0));
    items.push_back(U(0, "first", 0));
    items.push_back(std::make_unique<TRVMarkerItemInfo>(0, 0));
    items.push_back(U(0, "second", 0));
    auto tab = std::make_unique<TRVTabItemInfo>();
    tab->SetSameAsPrev(true);
    items.push_back(std::move(tab));
    items.push_back(U(0, QString::fromUtf8("après"), 0));
    auto table = std::make_unique<TRVTableItemInfo>(2, 2);
    table->TextColSeparator = " | ";
    table->TextRowSeparator = "\r\n";
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            table->Cells(r, c)->AddItem(U(0, QString("%1%2").arg(r).arg(c), 0, true));
    // Row 1's two cells become one, which holds both paragraphs, so the expected text gives "10"
    // and "11" on lines of their own with no column separator.
    table->MergeCells(1, 0, 2, 1);
    items.push_back(std::move(table));
    items.push_back(U(0, "", 0, true));
    doc.AppendItems(std::move(items));

    const QString expected =
        QString::fromUtf8("Title\r\nsecond line\r\n----------\r\nI) first\r\nII) second\tapr"
                          "ès\r\n00 | 01\r\n10\r\n11\r\n\r\n");
    // Width 10 makes the line exactly ten dashes.
    EXPECT_EQ(RVGetText(doc.RVData, doc.Style(), 10), expected);
    // CP_UTF8 must give the same text as UTF-8 bytes.
    EXPECT_EQ(RVSaveText(doc, 10, CP_UTF8), expected.toUtf8());
    const QByteArray ansi = RVSaveText(doc, 10);
    // Without a code page the ANSI one is used, where è is the single byte E8.
    EXPECT_TRUE(ansi.contains("apr\xE8s"));
    // The line is the document's only source of dashes, so the count equals the width.
    EXPECT_EQ(RVSaveText(doc, 255).count('-'), 255);
}

TEST(TextWriter, EmptyDocumentGivesNothing)
{
    TRVDocument doc;
    EXPECT_TRUE(RVGetText(doc.RVData, doc.Style(), 80).isEmpty());
}

// Old bodies that are not RTF: every line a paragraph in style 0, decoded from the ANSI code page.
TEST(TextReader, LoadsEveryLineAsAParagraph)
{
    struct Case
    {
        QByteArray Bytes;
        std::string Expected;
    };
    // A lone CR ends a line as CR LF does. A final line end adds no paragraph, but an empty line
    // before it does, and empty input gives one empty paragraph. Tabs become tab items, and text
    // that starts like RTF stays plain text.
    const Case cases[] = {
        {"one\r\ntwo\r\n", "/P0 one@0 /P0 two@0"},
        {"one\ntwo", "/P0 one@0 /P0 two@0"},
        {"one\r\rthree\r\n\r\n", "/P0 one@0 /P0 @0 /P0 three@0 /P0 @0"},
        {"", "/P0 @0"},
        {"a\tb\t", "/P0 a@0 <-12> b@0 <-12>"},
        {" {\\rtf1 visible code}", "/P0  {\\rtf1 visible code}@0"},
    };
    for (const Case &c : cases) {
        TRVDocument doc;
        RVLoadText(doc, c.Bytes);
        EXPECT_EQ(Render(doc.RVData), c.Expected) << c.Bytes.toStdString();
    }
    TRVDocument doc;
    // Bytes outside ASCII are decoded through the ANSI code page into a Unicode item.
    RVLoadText(doc, "caf\xe9 \x80");
    EXPECT_EQ(doc.RVData.Item(0).ItemText, QString::fromUtf8("café €"));
    EXPECT_TRUE(doc.RVData.Item(0).ItemOptions.testFlag(rvioUnicode));
}
