// Tables, pictures and lists of the RTF parser.

#include "platform/richview/RVRTFParser.h"

#include <QCoreApplication>

#include <algorithm>
#include <set>

namespace rvrtf {

// Opens or closes builders until exactly level tables are open. Closing pops the innermost first,
// so a nested table is finished and added before its parent goes on. With three open and level 1,
// CloseTable runs twice; the depth check runs before any change.
void Parser::AdjustTables(int level)
{
    if (level > RVMaxNestingDepth)
        Fail(tr("tables are nested more than %1 levels deep").arg(RVMaxNestingDepth));
    while (static_cast<int>(fTables.size()) > level)
        CloseTable();
    while (static_cast<int>(fTables.size()) < level)
        fTables.emplace_back();
}

// Ends the paragraph as the end of a cell at the given level, then counts the cell against the
// table-wide limit and moves it into the row being gathered.
void Parser::EndCell(int level)
{
    FlushParagraph(level, true);
    TableBuilder &t = fTables.back();
    if (++t.CellCount > RVMaxTableCells)
        Fail(tr("a table has more than %1 cells").arg(RVMaxTableCells));
    t.RowCells.push_back(std::move(t.Cell));
    // A fresh cell, so the next cell starts empty whatever the move left behind.
    t.Cell = TRVTableCellData();
}

void Parser::EndRow(int level)
{
    FlushRun();
    // Paragraph items left after FlushRun are text that followed the row's last \cell; they become
    // one more cell.
    if (!fParaItems.empty())
        EndCell(level);
    // Closes tables deeper than this row and opens missing levels, so fTables.back() is this row's
    // table.
    AdjustTables(level);
    TableBuilder &t = fTables.back();
    if (static_cast<int>(t.Rows.size()) >= RVMaxTableRows)
        Fail(tr("a table has more than %1 rows").arg(RVMaxTableRows));
    Row row;
    // A copy of the level's definition, because later rows without their own \trowd reuse the same
    // one.
    row.Def = fRowDefs[level];
    row.Cells = std::move(t.RowCells);
    // Cleared explicitly so the next row starts with no cells.
    t.RowCells.clear();
    t.Rows.push_back(std::move(row));
}

void Parser::CloseTable()
{
    // The builder is taken off the stack first, so fTables.size() + 1 below is the level being
    // closed.
    TableBuilder t = std::move(fTables.back());
    fTables.pop_back();
    // A row that never got its \row (cells already ended, or a last cell with content) is kept
    // rather than lost.
    if (!t.RowCells.empty() || HasContent(t.Cell)) {
        if (HasContent(t.Cell))
            t.RowCells.push_back(std::move(t.Cell));
        Row row;
        row.Def = fRowDefs[static_cast<int>(fTables.size()) + 1];
        row.Cells = std::move(t.RowCells);
        t.Rows.push_back(std::move(row));
    }
    if (t.Rows.empty())
        return;

    // Each row's cells as spans between column boundaries; the boundaries of all rows make the grid.
    struct Span
    {
        long long Left, Right;
        const CellDef *Def;
        TRVTableCellData Data;
    };
    // The definition for cells beyond the row's \cellx list: no merges, no borders, default
    // alignment.
    static const CellDef noDef;
    std::vector<std::vector<Span>> rows;
    std::set<long long> bounds;
    for (Row &row : t.Rows) {
        std::vector<Span> spans;
        long long left = row.Def.Left;
        // More cells than definitions gives extra default cells; more definitions than cells gives
        // empty cells.
        const size_t count = std::max(row.Cells.size(), row.Def.Cells.size());
        for (size_t i = 0; i < count; ++i) {
            const CellDef *def = i < row.Def.Cells.size() ? &row.Def.Cells[i] : &noDef;
            // A cell with no \cellx is given 1440 twips of width after the previous edge.
            long long right = i < row.Def.Cells.size() ? def->Right : left + 1440;
            // Edges that do not increase are pushed one twip past the left edge, so every span has
            // a width.
            right = std::max(right, left + 1);
            TRVTableCellData data = i < row.Cells.size() ? std::move(row.Cells[i]) : TRVTableCellData();
            // A \clmrg cell widens the span before it to its own right edge, and its items are
            // appended to that span as clones.
            if (def->HMerge && !spans.empty()) {
                spans.back().Right = right;
                if (HasContent(data))
                    for (int k = 0; k < data.ItemCount(); ++k)
                        spans.back().Data.AddItem(data.Item(k).Clone());
            } else {
                spans.push_back(Span{left, right, def, std::move(data)});
            }
            left = right;
        }
        for (const Span &s : spans) {
            bounds.insert(s.Left);
            bounds.insert(s.Right);
        }
        rows.push_back(std::move(spans));
    }
    // The sorted, distinct edges of all rows form the column grid. Rows with edges 0, 1000, 2000
    // and 0, 2000 give three boundaries and two columns; the second row's single cell spans both.
    const std::vector<long long> grid(bounds.begin(), bounds.end());
    const int colCount = std::max(1, static_cast<int>(grid.size()) - 1);
    const int rowCount = static_cast<int>(rows.size());
    // Checked before the table item is allocated, so an oversized grid costs nothing.
    if (colCount > RVMaxTableCols || static_cast<long long>(rowCount) * colCount > RVMaxTableCells)
        Fail(tr("a table of %1 rows and %2 columns is larger than allowed").arg(rowCount).arg(colCount));
    auto table = std::make_unique<TRVTableItemInfo>(rowCount, colCount);
    // Position of an edge in the grid; every span edge was inserted into bounds, so the match is
    // exact.
    auto col = [&](long long x) {
        return static_cast<int>(std::lower_bound(grid.begin(), grid.end(), x) - grid.begin());
    };
    // For vertical merges: the row of the cell that starts at each column and still runs down.
    std::vector<int> owner(static_cast<size_t>(colCount), -1);
    int headerRows = 0;
    bool headerRun = true;
    for (int r = 0; r < rowCount; ++r) {
        const Row &src = t.Rows[static_cast<size_t>(r)];
        // Only the unbroken run of \trhdr rows at the top counts as heading rows; a later \trhdr
        // row does not.
        if (headerRun && src.Def.Header)
            ++headerRows;
        else
            headerRun = false;
        std::vector<bool> covered(static_cast<size_t>(colCount), false);
        for (Span &s : rows[static_cast<size_t>(r)]) {
            // Clamped so c0 is a valid column and c1 takes at least one column, whatever the
            // lookup gives.
            const int c0 = std::min(col(s.Left), colCount - 1);
            const int c1 = std::max(c0 + 1, std::min(col(s.Right), colCount));
            const int span = c1 - c0;
            bool merged = false;
            // A \clvmrg cell joins the cell above only if that cell starts in the same column, is
            // as wide, and its row span reaches exactly this row. With owner 2, RowSpan 2 and r 4,
            // the span becomes 3.
            if (s.Def->VMerge && owner[static_cast<size_t>(c0)] >= 0) {
                TRVTableCellData *top = table->Cells(owner[static_cast<size_t>(c0)], c0);
                if (top && top->ColSpan == span && owner[static_cast<size_t>(c0)] + top->RowSpan == r) {
                    ++top->RowSpan;
                    if (HasContent(s.Data))
                        for (int k = 0; k < s.Data.ItemCount(); ++k)
                            top->AddItem(s.Data.Item(k).Clone());
                    // The grid positions of a merged cell are emptied, since the cell above now
                    // covers them.
                    for (int c = c0; c < c1; ++c)
                        table->Rows[static_cast<size_t>(r)].Cells[static_cast<size_t>(c)].reset();
                    merged = true;
                }
            }
            for (int c = c0; c < c1; ++c)
                covered[static_cast<size_t>(c)] = true;
            if (merged)
                continue;
            TRVTableCellData data = std::move(s.Data);
            // A cell with no items gets an empty text item, so each placed cell holds at least one
            // item.
            if (data.ItemCount() == 0) {
                auto empty = std::make_unique<TRVTextItemInfo>(0, QString());
                data.AddItem(std::move(empty));
            }
            data.ColSpan = span;
            data.RowSpan = 1;
            data.Color = ColorAt(s.Def->Shading, clNone);
            data.VAlign = s.Def->VAlign;
            // Width unit 3 is read as twips; other units leave the cell's best width unset.
            if (s.Def->WidthUnit == 3 && s.Def->Width > 0)
                data.BestWidth = RVTwipsToPixels(s.Def->Width);
            // Border visibility is copied only from real definitions; the shared default cell
            // changes nothing.
            if (s.Def != &noDef) {
                data.VisibleBorders.Left = s.Def->LeftSide.Present;
                data.VisibleBorders.Top = s.Def->Top.Present;
                data.VisibleBorders.Right = s.Def->RightSide.Present;
                data.VisibleBorders.Bottom = s.Def->Bottom.Present;
            }
            auto &cells = table->Rows[static_cast<size_t>(r)].Cells;
            cells[static_cast<size_t>(c0)] = std::move(data);
            for (int c = c0 + 1; c < c1; ++c)
                cells[static_cast<size_t>(c)].reset();
            // Only a cell that starts or continues a vertical merge can be joined by the row
            // below; any other resets the column.
            owner[static_cast<size_t>(c0)] = s.Def->VMergeFirst || s.Def->VMerge ? r : -1;
        }
        // Columns no span of this row reached stop any vertical merge, and an existing empty cell
        // there gets an empty text item.
        for (int c = 0; c < colCount; ++c) {
            if (!covered[static_cast<size_t>(c)]) {
                owner[static_cast<size_t>(c)] = -1;
                auto &cell = table->Rows[static_cast<size_t>(r)].Cells[static_cast<size_t>(c)];
                if (cell && cell->ItemCount() == 0)
                    cell->AddItem(std::make_unique<TRVTextItemInfo>(0, QString()));
            }
        }
    }
    table->HeadingRowCount = headerRows;
    const RowDef &first = t.Rows.front().Def;
    // Padding and border width come from the first row alone; -1 in it keeps the table's defaults.
    if (first.Gap >= 0)
        table->CellPadding = RVTwipsToPixels(first.Gap);
    if (first.BorderWidth >= 0)
        table->BorderWidth = RVTwipsToPixels(first.BorderWidth);
    // The finished table goes to Sink, which may be a cell of the enclosing table or the document.
    table->ValidateContent();
    Sink().AddItem(std::move(table));
}

void Parser::FinishPicture(PictState &pict)
{
    // Pictures with no data or no known format (such as \wbitmap, which clears ClassName) add
    // nothing.
    if (pict.Data.isEmpty() || pict.ClassName.isEmpty())
        return;
    // A picture inside a link is a hot picture whose target is its tag.
    std::unique_ptr<TRVGraphicItemInfo> picture;
    if (G().Link.isEmpty()) {
        picture = std::make_unique<TRVGraphicItemInfo>();
    } else {
        picture = std::make_unique<TRVHotGraphicItemInfo>();
        picture->Tag.Text = G().Link;
    }
    picture->Image.ClassName = pict.ClassName;
    // DIB data is wrapped into a BMP file; if that conversion gives nothing, the picture is
    // dropped.
    picture->Image.Data = pict.Dib ? BitmapFileFromDib(pict.Data) : pict.Data;
    if (picture->Image.Data.isEmpty())
        return;
    // For images other than metafiles, the wanted size (goal times scale) is set only where it
    // differs from the image's own size. \picwgoal 1440 with \picscalex 50 gives 720 twips before
    // conversion to pixels.
    if (pict.ClassName != QLatin1String("TMetafile")) {
        const int goalW = static_cast<int>(static_cast<long long>(pict.GoalW) * pict.ScaleX / 100);
        const int goalH = static_cast<int>(static_cast<long long>(pict.GoalH) * pict.ScaleY / 100);
        const int w = goalW > 0 ? RVTwipsToPixels(goalW) : 0;
        const int h = goalH > 0 ? RVTwipsToPixels(goalH) : 0;
        if (w > 0 && w != pict.PicW)
            picture->ImageWidth = w;
        if (h > 0 && h != pict.PicH)
            picture->ImageHeight = h;
    } else {
        if (pict.GoalW > 0)
            picture->ImageWidth = RVTwipsToPixels(static_cast<long long>(pict.GoalW) * pict.ScaleX / 100);
        if (pict.GoalH > 0)
            picture->ImageHeight = RVTwipsToPixels(static_cast<long long>(pict.GoalH) * pict.ScaleY / 100);
    }
    // The pending run is flushed first, so text read before the picture stays in front of it.
    FlushRun();
    AddItem(std::move(picture));
}

void Parser::FinishListLevel(const Group &g)
{
    if (!fLevel)
        return;
    ListLevelState &s = *fLevel;
    TRVListLevel &level = s.Level;
    // \levelnfc 0 to 4 are the numbered types; any other value is treated as a bullet.
    switch (s.Nfc) {
    case 0:
        level.ListType = rvlstDecimal;
        break;
    case 1:
        level.ListType = rvlstUpperRoman;
        break;
    case 2:
        level.ListType = rvlstLowerRoman;
        break;
    case 3:
        level.ListType = rvlstUpperAlpha;
        break;
    case 4:
        level.ListType = rvlstLowerAlpha;
        break;
    default:
        level.ListType = rvlstBullet;
        break;
    }
    // The level text starts with its own length; characters below 10 stand for level numbers.
    QString text = s.Text;
    if (text.endsWith(u';'))
        text.chop(1);
    // The first character gives how many follow. Text 2, 0, '.', ';' loses the ';', reads length 2
    // and keeps 0 and '.'.
    if (!text.isEmpty()) {
        const int length = text[0].unicode();
        text = text.mid(1, length);
    }
    // Bullet text with any character above 0xFF needs the wide format string and the Unicode
    // bullet type.
    if (level.ListType == rvlstBullet) {
        bool wide = false;
        for (QChar c : text)
            wide = wide || c.unicode() > 0xFF;
        if (wide) {
            level.ListType = rvlstUnicodeBullet;
            level.FormatStringW = text;
        } else {
            level.FormatString = text;
        }
    } else {
        QString format;
        bool wide = false;
        // Characters below 10 become placeholders of the level they name: 0 then '.' gives
        // "%0:s.".
        for (QChar c : text) {
            if (c.unicode() < 10)
                format += QStringLiteral("%%1:s").arg(c.unicode());
            else
                format += c;
            wide = wide || c.unicode() > 0xFF;
        }
        (wide ? level.FormatStringW : level.FormatString) = format;
    }
    const ParaProps &p = g.Para;
    // The marker sits at Left plus First: \li 720 with \fi -360 puts it 360 twips from the margin.
    level.LeftIndent = RVTwipsToPixels(p.Left);
    level.MarkerIndent = RVTwipsToPixels(static_cast<long long>(p.Left) + p.First);
    TRVListLevelOptions options = rvloContinuous;
    // Each level restarts after a higher one unless \levelnorestart was given.
    options.setFlag(rvloLevelReset, !s.NoRestart);
    options.setFlag(rvloLegalStyleNumbering, s.Legal);
    level.Options = options;
    // Font name and charset come from the group's \f only if the level itself gave one.
    if (s.HasFont) {
        if (const auto f = fFonts.find(g.Char.Font); f != fFonts.end()) {
            level.Font.Name = f->second.Name.trimmed();
            if (f->second.Charset >= 0)
                level.Font.Charset = static_cast<TFontCharset>(f->second.Charset);
        }
    }
    if (s.HasSize)
        level.Font.Size = std::max(1, (g.Char.FontSize + 1) / 2);
    if (s.HasColor)
        level.Font.Color = ColorAt(g.Char.Color, clWindowText);
    TFontStyles st;
    st.setFlag(fsBold, g.Char.Bold);
    st.setFlag(fsItalic, g.Char.Italic);
    st.setFlag(fsUnderline, g.Char.Underline >= 0);
    st.setFlag(fsStrikeOut, g.Char.Strike);
    level.Font.Style = st;
    // At most nine levels per list are kept; later ones are dropped.
    if (fCurrentList.size() < 9)
        fCurrentList.push_back(level);
    fLevel.reset();
}

std::unique_ptr<TCustomRVItemInfo> Parser::MarkerFor(const ParaProps &p)
{
    // \ls lists: the override names a list definition; an unknown override or an empty definition
    // gives no marker.
    if (p.ListOverride > 0) {
        auto ov = fOverrides.find(p.ListOverride);
        if (ov == fOverrides.end())
            return nullptr;
        const auto def = fListDefs.find(ov->second.ListId);
        if (def == fListDefs.end() || def->second.empty())
            return nullptr;
        int listNo;
        if (const auto it = fListStyleOfId.find(ov->second.ListId); it != fListStyleOfId.end()) {
            listNo = it->second;
        } else {
            TRVListInfo list;
            list.Levels = def->second;
            list.Standard = false;
            // The list style is made on the first paragraph of each list and reused for its later
            // ones through fListStyleOfId.
            listNo = ListStyleFor(list);
            fListStyleOfId[ov->second.ListId] = listNo;
        }
        // \ilvl is clamped to the levels the definition has, so a level beyond them uses the last.
        const int level = std::clamp(p.ListLevel, 0, static_cast<int>(def->second.size()) - 1);
        auto marker = std::make_unique<TRVMarkerItemInfo>(listNo, level);
        // The override's start number applies only to the first marker made through it; later ones
        // continue the count.
        if (!ov->second.Used) {
            ov->second.Used = true;
            if (const auto s = ov->second.StartAt.find(level); s != ov->second.StartAt.end()) {
                marker->Reset = true;
                marker->StartFrom = s->second;
            }
        }
        return marker;
    }
    // Old-style \pn numbering: each such paragraph gets a one-level list built from its own \pn
    // settings.
    if (p.Pn.Active && !p.Pn.Continue) {
        TRVListLevel level;
        level.ListType = p.Pn.Bullet ? rvlstUnicodeBullet : p.Pn.Type;
        if (p.Pn.Bullet)
            level.FormatStringW = p.Pn.Before.isEmpty() ? QString(QChar(0x2022)) : p.Pn.Before;
        else
            level.FormatString = p.Pn.Before + QStringLiteral("%0:s") + p.Pn.After;
        level.LeftIndent = RVTwipsToPixels(p.Left);
        level.MarkerIndent = RVTwipsToPixels(static_cast<long long>(p.Left) + p.First);
        level.FirstIndent = 0;
        level.StartFrom = p.Pn.Start;
        if (const auto f = fFonts.find(p.Pn.Font); f != fFonts.end()) {
            level.Font.Name = f->second.Name.trimmed();
            // Symbol charset is not copied, so the bullet font keeps its default charset.
            if (f->second.Charset >= 0 && f->second.Charset != SYMBOL_CHARSET)
                level.Font.Charset = static_cast<TFontCharset>(f->second.Charset);
        }
        if (p.Pn.FontSize > 0)
            level.Font.Size = std::max(1, p.Pn.FontSize / 2);
        level.Font.Color = ColorAt(p.Pn.Color, clWindowText);
        TFontStyles st;
        st.setFlag(fsBold, p.Pn.Bold);
        st.setFlag(fsItalic, p.Pn.Italic);
        level.Font.Style = st;
        TRVListInfo list;
        list.Levels.push_back(level);
        list.Standard = false;
        const int listNo = ListStyleFor(list);
        return std::make_unique<TRVMarkerItemInfo>(listNo, 0, p.Pn.Start, false);
    }
    return nullptr;
}

} // namespace rvrtf
