/*
 * Tests how items enter a document through InsertItems, AppendItems and ReplaceItems, and how
 * ConcateItems later joins text runs. Documents are written in the shared spec notation: /Pn
 * starts a paragraph in paragraph style n, /Ln starts a new line, and text@s is text in text style
 * s. Render prints a document back in the same form. The tests compare the rendered result and the
 * TRVInsertResult fields. They cover full-width items, page breaks, protected text, the refusal of
 * sequences that would break the document, and the limits on table size and cell merging.
 */
#include "RVTestDocuments.h"

#include <gtest/gtest.h>

using namespace rvtest;

namespace {

TRVDocument Doc(const QString &specs)
{
    // Every document here uses Sheet(3). Paragraph and text styles 0 to 2 exist there, and style 3
    // and above is out of range, which the refused cases rely on.
    TRVDocument doc(true, Sheet(3));
    doc.AppendItems(Items(specs));
    return doc;
}

std::unique_ptr<TCustomRVItemInfo> Table()
{
    // A 1 by 1 table whose single cell holds one text item, used wherever a full-width item is
    // needed.
    auto table = std::make_unique<TRVTableItemInfo>(1, 1);
    table->Cells(0, 0)->AddItem(Text("/P0 x@0"));
    return table;
}

} // namespace

TEST(RVInsert, AtAPointAsOneUnit)
{
    struct Case
    {
        const char *what;
        QString document;
        int itemNo;
        int offset;
        QString inserted;
        QString expected;
        // first and last are the item range the inserted content ended up in, or -1 when none of
        // it remains. added is the net growth of the item count. endItemNo and endItemOffs give
        // the position just after the inserted content.
        int first;
        int last;
        int added;
        int endItemNo;
        int endItemOffs;
    };
    // For example, "XY@1" inserted at offset 2 of "abc@0" splits the item into a, XY and bc. XY is
    // item 1, the count grows from 1 to 3 so added is 2, and the end offset is 3, just after Y.
    // With matching styles the texts merge instead and the count stays the same. The paragraph
    // mark of the first inserted item never survives, because the paragraph it lands in keeps its
    // own style (/P1 stays over /P0).
    const std::vector<Case> cases{
        {"inside a text item, same style: one item", "/P0 abc@0", 0, 2, "/P1 XY@0", "/P0 aXYbc@0", 0, 0, 0, 0,
         4},
        {"inside a text item, other style", "/P0 abc@0", 0, 2, "/P1 XY@1", "/P0 a@0 XY@1 bc@0", 1, 1, 2, 1,
         3},
        {"two paragraphs into the middle", "/P0 abc@0", 0, 2, "/P1 XY@1 /P1 Z@1", "/P0 a@0 XY@1 /P1 Z@1 bc@0",
         1, 2, 3, 2, 2},
        {"at the end of the document", "/P0 abc@0", 0, 4, "/P2 de@0", "/P0 abcde@0", 0, 0, 0, 0, 6},
        {"at the end of a paragraph", "/P0 abc@0 /P1 def@0", 0, 4, "/P2 XY@0", "/P0 abcXY@0 /P1 def@0", 0, 0,
         0, 0, 6},
        {"at the start of a paragraph", "/P0 abc@0 /P1 def@0", 1, 1, "/P0 XY@0", "/P0 abc@0 /P1 XYdef@0", 1,
         1, 0, 1, 3},
        {"a paragraph at the start of a paragraph", "/P0 abc@0 /P1 def@0", 1, 1, "/P2 XY@1 /P2 Z@0",
         "/P0 abc@0 /P1 XY@1 /P2 Zdef@0", 1, 2, 1, 2, 2},
        {"at the start of a new line", "/P0 abc@0 /L0 def@0", 1, 1, "/P2 XY@1", "/P0 abc@0 /L0 XY@1 def@0", 1,
         1, 1, 1, 3},
        {"at the start of the document", "/P1 abc@0", 0, 1, "/P0 XY@2", "/P1 XY@2 abc@0", 0, 0, 1, 0, 3},
        {"into an empty document", "", 0, 0, "/P2 XY@1 Z@2", "/P2 XY@1 Z@2", 0, 1, 2, 1, 2},
        {"an empty text item inside a line goes away, the split text joins again", "/P0 abc@0", 0, 2,
         "/P0 @1", "/P0 abc@0", -1, -1, 0, 0, 2},
        {"the item offset beyond the item clamps to its end", "/P0 abc@0", 0, 99, "/P0 d@0", "/P0 abcd@0", 0,
         0, 0, 0, 5},
    };
    // Each case starts from a fresh document and is validated afterwards, so a result that renders
    // right but breaks the rules still fails.
    for (const Case &c : cases) {
        TRVDocument doc = Doc(c.document);
        const TRVInsertResult r = doc.InsertItems(c.itemNo, c.offset, Items(c.inserted));
        EXPECT_EQ(Render(doc.RVData), c.expected.toStdString()) << c.what;
        EXPECT_EQ(r.FirstItemNo, c.first) << c.what;
        EXPECT_EQ(r.LastItemNo, c.last) << c.what;
        EXPECT_EQ(r.ItemsAdded, c.added) << c.what;
        EXPECT_EQ(r.EndItemNo, c.endItemNo) << c.what;
        EXPECT_EQ(r.EndItemOffs, c.endItemOffs) << c.what;
        EXPECT_NO_THROW(doc.RVData.Validate(doc.Style())) << c.what;
    }
}

TEST(RVInsert, FullWidthItemsNeverShareALine)
{
    TRVDocument doc = Doc("/P0 abc@0");
    TRVItemList items;
    items.push_back(Table());
    // A table at offset 2 of "abc" splits the text. The table and the tail bc each start a
    // paragraph in the split paragraph's style, so the count grows by 2 and the table is item 1.
    const TRVInsertResult r = doc.InsertItems(0, 2, std::move(items));
    EXPECT_EQ(Render(doc.RVData), "/P0 a@0 /P0 <-60> /P0 bc@0");
    EXPECT_EQ(r.FirstItemNo, 1);
    EXPECT_EQ(r.ItemsAdded, 2);

    TRVDocument appended = Doc("/P0 abc@0");
    TRVItemList more;
    auto line = std::make_unique<TRVBreakItemInfo>();
    line->SetBR(true);
    more.push_back(std::move(line));
    more.push_back(Text("def@1"));
    appended.AppendItems(std::move(more));
    EXPECT_EQ(Render(appended.RVData), "/P0 abc@0 /P0 <-1> /P0 def@1")
        << "a line loses BR, its follower starts a paragraph";
}

TEST(RVInsert, TheLinesOfAJoinedParagraphShareItsStyle)
{
    TRVDocument doc = Doc("/P0 abc@0 /P1 def@0 /L1 ghi@0 /P2 jkl@0");
    // X lands at the start of def's paragraph and takes its style 1. Y opens a paragraph in style
    // 2 and def joins it, so ghi, a line of that paragraph, moves from /L1 to /L2 as well.
    doc.InsertItems(1, 1, Items("/P0 X@1 /P2 Y@1"));
    EXPECT_EQ(Render(doc.RVData), "/P0 abc@0 /P1 X@1 /P2 Y@1 def@0 /L2 ghi@0 /P2 jkl@0");

    TRVDocument lineStart = Doc("/P0 abc@0 /L0 def@0");
    TRVItemList items;
    items.push_back(Table());
    lineStart.InsertItems(1, 1, std::move(items));
    EXPECT_EQ(Render(lineStart.RVData), "/P0 abc@0 /P0 <-60> /P0 def@0")
        << "a table splits the paragraph; what follows it starts one";
}

TEST(RVInsert, PageBreakMovesToTheItemThatNowStartsThePage)
{
    TRVDocument doc = Doc("/P0 abc@0 /P1 def@0");
    doc.RVData.Item(1).SetPageBreakBefore(true);
    // The page break was on def. Once XY sits in front of def in the same paragraph, the break
    // must move to XY.
    doc.InsertItems(1, 1, Items("/P0 XY@1"));
    EXPECT_EQ(Render(doc.RVData), "/P0 abc@0 ^/P1 XY@1 def@0");
}

TEST(RVInsert, ConcatenationProtectedTextStaysApart)
{
    TRVDocument doc = Doc("/P0 abc@1");
    doc.Style().TextStyles[1].Protection |= rvprConcateProtect;
    // Offset 4 is the end of "abc". The styles match, but concatenation protection on style 1
    // keeps two items, unlike the end-of-document case above, where they merge.
    doc.InsertItems(0, 4, Items("/P0 de@1"));
    EXPECT_EQ(Render(doc.RVData), "/P0 abc@1 de@1");
}

// Runs of joinable items become one item each, however they are interrupted (another style, a new
// paragraph, a protected style), with their texts in order.
TEST(RVInsert, ConcatenatingJoinsEachRunInOrder)
{
    const struct
    {
        const char *items;
        std::string expected;
    } cases[] = {
        {"/P0 ab@0 cd@0 ef@0", "/P0 abcdef@0"},
        {"/P0 ab@0 cd@0 ef@1 gh@1 ij@0", "/P0 abcd@0 efgh@1 ij@0"},
        {"/P0 ab@0 cd@0 /P0 ef@0 gh@0", "/P0 abcd@0 /P0 efgh@0"},
        {"/P0 a@2 b@2 c@2 d@0 e@0", "/P0 a@2 b@2 c@2 de@0"},
    };
    for (const auto &c : cases) {
        TRVDocument doc = Doc("/P0 x@0");
        // Style 2 is protected, so a@2, b@2 and c@2 stay separate while d@0 and e@0 after them
        // still join.
        doc.Style().TextStyles[2].Protection |= rvprConcateProtect;
        doc.ReplaceItems(Items(QString::fromLatin1(c.items)));
        doc.RVData.ConcateItems(1, doc.RVData.ItemCount() - 1, doc.Style());
        EXPECT_EQ(Render(doc.RVData), c.expected) << c.items;
    }
    // A long paragraph read back in many pieces comes out whole.
    TRVDocument doc = Doc("/P0 x@0");
    QString pieces = QStringLiteral("/P0");
    QString whole;
    // 300 pieces from "0." to "299." in one paragraph must join into one item whose text is all of
    // them in order.
    for (int i = 0; i < 300; ++i) {
        const QString piece = QString::number(i) + QLatin1Char('.');
        pieces += QLatin1Char(' ') + piece + QStringLiteral("@0");
        whole += piece;
    }
    doc.ReplaceItems(Items(pieces));
    doc.RVData.ConcateItems(1, doc.RVData.ItemCount() - 1, doc.Style());
    ASSERT_EQ(doc.RVData.ItemCount(), 1);
    EXPECT_EQ(doc.RVData.GetItemText(0), whole);
}

TEST(RVInsert, ReplaceAndAppendKeepItemsAsRead)
{
    TRVDocument doc = Doc("/P0 old@0");
    doc.ReplaceItems(Items("abc@0 def@0 /P1 ghi@2"));
    EXPECT_EQ(Render(doc.RVData), "/P0 abc@0 def@0 /P1 ghi@2")
        << "first item starts a paragraph; nothing joined";
    // jkl has another style than ghi and is not joined, so it is the single new item, at index 3.
    const TRVInsertResult r = doc.AppendItems(Items("jkl@1"));
    EXPECT_EQ(Render(doc.RVData), "/P0 abc@0 def@0 /P1 ghi@2 jkl@1") << "continues the last paragraph";
    EXPECT_EQ(r.FirstItemNo, 3);
    EXPECT_EQ(r.ItemsAdded, 1);
}

// A sequence that the style sheet cannot carry, or that breaks the limits, is refused whole:
// nothing of it stays, and the document is exactly as before.
TEST(RVInsert, RefusedSequencesLeaveTheDocumentAsItWas)
{
    // The bad item comes after two valid items, so a refusal must also drop items that were fine
    // on their own.
    const auto withItem = [](std::unique_ptr<TCustomRVItemInfo> bad) {
        TRVItemList items = Items("/P0 fine@0 also@1");
        items.push_back(std::move(bad));
        return items;
    };
    // Wraps the 1 by 1 table in depth - 1 further 1 by 1 tables, each the only item of its outer
    // cell, for depth tables in all.
    const auto deepTables = [](int depth) {
        std::unique_ptr<TCustomRVItemInfo> item = Table();
        for (int i = 1; i < depth; ++i) {
            auto outer = std::make_unique<TRVTableItemInfo>(1, 1);
            outer->Cells(0, 0)->AddItem(std::move(item));
            item = std::move(outer);
        }
        return item;
    };
    // Nests depth footnotes, each in the Document of the next outer one.
    const auto deepNotes = [](int depth) {
        std::unique_ptr<TRVFootnoteItemInfo> note = std::make_unique<TRVFootnoteItemInfo>();
        for (int i = 1; i < depth; ++i) {
            auto outer = std::make_unique<TRVFootnoteItemInfo>();
            outer->Document.AddItem(std::move(note));
            note = std::move(outer);
        }
        return note;
    };
    struct Case
    {
        const char *what;
        std::function<TRVItemList()> make;
    };
    const std::vector<Case> cases{
        {"paragraph style beyond the sheet",
         [&] {
             // Paragraph style 3 is the first one past the sheet's styles 0 to 2.
             auto t = Text("/P3 x@0");
             return withItem(std::move(t));
         }},
        {"negative paragraph style",
         [&] {
             auto t = Text("/P0 x@0");
             t->ParaNo = -1;
             return withItem(std::move(t));
         }},
        {"text style beyond the sheet", [&] { return withItem(Text("x@9")); }},
        {"label text style beyond the sheet",
         [&] {
             auto label = std::make_unique<TRVLabelItemInfo>();
             label->TextStyleNo = 3;
             return withItem(std::move(label));
         }},
        {"list style beyond the sheet", [&] { return withItem(std::make_unique<TRVMarkerItemInfo>(0, 0)); }},
        {"bad style inside a cell",
         [&] {
             auto table = std::make_unique<TRVTableItemInfo>(1, 2);
             table->Cells(0, 1)->AddItem(Text("/P7 x@0"));
             return withItem(std::move(table));
         }},
        {"bad style inside a note",
         [&] {
             auto note = std::make_unique<TRVEndnoteItemInfo>();
             note->Document.AddItem(Text("/P0 x@5"));
             return withItem(std::move(note));
         }},
        {"span beyond the table",
         [&] {
             auto table = std::make_unique<TRVTableItemInfo>(2, 2);
             // Cell (1, 1) spanning two columns would reach column 2 of a 2-column table.
             table->Cells(1, 1)->ColSpan = 2;
             return withItem(std::move(table));
         }},
        {"position covered by no cell",
         [&] {
             auto table = std::make_unique<TRVTableItemInfo>(2, 2);
             // Without cell (1, 0), that grid position has no cell and no merge covering it.
             table->Rows[1].Cells[0].reset();
             return withItem(std::move(table));
         }},
        {"cell under a merged cell",
         [&] {
             auto table = std::make_unique<TRVTableItemInfo>(2, 2);
             // Cell (0, 0) now spans into row 1 while cell (1, 0) still exists below it.
             table->Cells(0, 0)->RowSpan = 2;
             return withItem(std::move(table));
         }},
        {"ragged rows",
         [&] {
             auto table = std::make_unique<TRVTableItemInfo>(2, 2);
             // Row 1 is left with one cell while row 0 has two.
             table->Rows[1].Cells.pop_back();
             return withItem(std::move(table));
         }},
        {"tables nested too deep", [&] { return withItem(deepTables(RVMaxNestingDepth + 1)); }},
        {"notes nested too deep", [&] { return withItem(deepNotes(RVMaxNestingDepth + 1)); }},
        {"a missing item", [&] { return withItem(nullptr); }},
    };
    const TRVDocument before = Doc("/P0 abc@0 /P1 def@1");
    for (const Case &c : cases) {
        // Each case goes through all three entry points: mode 0 replaces, 1 appends and 2 inserts
        // at offset 2 of the first item.
        for (int mode = 0; mode < 3; ++mode) {
            TRVDocument doc(before);
            // The items are built anew for each mode, since every call takes ownership of them.
            TRVItemList items = c.make();
            try {
                if (mode == 0)
                    doc.ReplaceItems(std::move(items));
                else if (mode == 1)
                    doc.AppendItems(std::move(items));
                else
                    doc.InsertItems(0, 2, std::move(items));
                // Reached only when the call returned without throwing.
                ADD_FAILURE() << c.what << ": accepted in mode " << mode;
            } catch (const ERichViewError &e) {
                EXPECT_FALSE(e.Message().isEmpty()) << c.what;
            }
            // The comparison runs after every mode, so anything a refused call left behind shows
            // up here.
            EXPECT_TRUE(doc == before) << c.what << ", mode " << mode;
        }
    }

    // The deepest nesting allowed is accepted.
    TRVDocument doc(before);
    TRVItemList items;
    items.push_back(deepTables(RVMaxNestingDepth));
    items.push_back(deepNotes(RVMaxNestingDepth));
    EXPECT_NO_THROW(doc.AppendItems(std::move(items)));
    EXPECT_EQ(doc.RVData.NestingDepth(), RVMaxNestingDepth);
}

TEST(RVInsert, TableDimensionsAreBounded)
{
    struct Case
    {
        int rows;
        int cols;
        bool allowed;
    };
    // RVMaxTableCells / 10 + 1 rows of 10 columns always give more than RVMaxTableCells cells,
    // because integer division makes (M / 10 + 1) * 10 exceed M for any M. Zero or negative sizes
    // are refused, and a single row of RVMaxTableCols columns is allowed.
    const std::vector<Case> cases{
        {1, 1, true},
        {0, 1, false},
        {1, 0, false},
        {-3, 2, false},
        {RVMaxTableRows + 1, 1, false},
        {1, RVMaxTableCols + 1, false},
        {1, RVMaxTableCols, true},
        {RVMaxTableCells / 10 + 1, 10, false},
        {1 << 20, 1 << 20, false},
    };
    for (const Case &c : cases) {
        if (c.allowed) {
            EXPECT_NO_THROW(TRVTableItemInfo(c.rows, c.cols)) << c.rows << " x " << c.cols;
        } else {
            EXPECT_THROW(TRVTableItemInfo(c.rows, c.cols), ERichViewError) << c.rows << " x " << c.cols;
        }
    }
}

TEST(RVInsert, MergingCells)
{
    TRVTableItemInfo table(3, 3);
    table.Cells(0, 1)->AddItem(Text("/P0 b@0"));
    // As the checks read it, the arguments are top row, left column, column count and row count.
    // Merging two columns at (0, 0) removes cell (0, 1) and moves its text into (0, 0).
    table.MergeCells(0, 0, 2, 1);
    EXPECT_EQ(table.Cells(0, 1), nullptr);
    EXPECT_EQ(table.Cells(0, 0)->ColSpan, 2);
    EXPECT_EQ(Render(*table.Cells(0, 0)), "/P0 b@0") << "covered content moves into the merged cell";
    EXPECT_NO_THROW(table.ValidateContent());

    // Cell (1, 2) now takes two rows, which removes cell (2, 2).
    table.MergeCells(1, 2, 1, 2);
    EXPECT_EQ(table.Cells(2, 2), nullptr);
    EXPECT_NO_THROW(table.ValidateContent());

    // Cutting through an existing merge, or leaving the table, is refused and changes nothing.
    const TRVTableItemInfo before(table);
    // These requests start on position (0, 1), which the first merge covers, or take only row 1 of
    // the two-row merge at column 2, or ask for rows 2 and 3 of a 3-row table.
    EXPECT_THROW(table.MergeCells(0, 1, 1, 2), ERichViewError);
    EXPECT_THROW(table.MergeCells(1, 1, 2, 1), ERichViewError);
    EXPECT_THROW(table.MergeCells(2, 0, 1, 2), ERichViewError);
    EXPECT_THROW(table.MergeCells(0, 1, 1, 1), ERichViewError) << "no cell at that position";
    EXPECT_TRUE(table == before);

    // A merge that takes whole merged cells is fine.
    table.MergeCells(0, 0, 3, 3);
    EXPECT_EQ(table.Cells(0, 0)->RowSpan, 3);
    EXPECT_NO_THROW(table.ValidateContent());
}
