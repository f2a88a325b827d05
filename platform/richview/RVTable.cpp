/*
 * Builds, indexes, merges, visits and checks the grid of cells in a table item. Rows holds one
 * optional cell per column. A position covered by another cell's span holds no cell. The
 * constructor creates a full grid of single cells, and MergeCells turns blocks into one spanning
 * cell. ValidateContent checks that every position is covered exactly once. Errors are raised as
 * ERichViewError with 1-based row and column numbers in translated text.
 */
#include "platform/richview/RVTable.h"

#include <QCoreApplication>

namespace {

// Translates under the context "TRVTableItemInfo", so every message of this file shares one
// translation context.
QString tr(const char *text)
{
    return QCoreApplication::translate("TRVTableItemInfo", text);
}

} // namespace

TRVTableItemInfo::TRVTableItemInfo(int rowCount, int colCount)
    : TRVItemImpl(rvsTable)
{
    if (rowCount < 1 || colCount < 1)
        throw ERichViewError(
            tr("A table needs at least one row and one column (%1 x %2 given).").arg(rowCount).arg(colCount));
    // The cell count is multiplied in long long so that two large counts cannot overflow int and
    // slip past the cell limit.
    if (rowCount > RVMaxTableRows || colCount > RVMaxTableCols ||
        static_cast<long long>(rowCount) * colCount > RVMaxTableCells)
        throw ERichViewError(tr("A table of %1 rows and %2 columns is larger than allowed "
                                "(at most %3 rows, %4 columns and %5 cells).")
                                 .arg(rowCount)
                                 .arg(colCount)
                                 .arg(RVMaxTableRows)
                                 .arg(RVMaxTableCols)
                                 .arg(RVMaxTableCells));
    Rows.resize(static_cast<size_t>(rowCount));
    for (TRVTableRow &row : Rows)
        row.Cells.resize(static_cast<size_t>(colCount), TRVTableCellData());
}

TRVTableCellData *TRVTableItemInfo::Cells(int row, int col)
{
    // Bounds come from this row's own size, so an out-of-range position returns nullptr instead of
    // indexing past the vector.
    if (row < 0 || row >= RowCount() || col < 0 ||
        col >= static_cast<int>(Rows[static_cast<size_t>(row)].Cells.size()))
        return nullptr;
    auto &cell = Rows[static_cast<size_t>(row)].Cells[static_cast<size_t>(col)];
    // A covered position holds an empty optional and also yields nullptr.
    return cell ? &*cell : nullptr;
}

const TRVTableCellData *TRVTableItemInfo::Cells(int row, int col) const
{
    // The non-const overload only reads, so casting away const here changes nothing.
    return const_cast<TRVTableItemInfo *>(this)->Cells(row, col);
}

void TRVTableItemInfo::MergeCells(int topRow, int leftCol, int colSpan, int rowSpan)
{
    TRVTableCellData *target = Cells(topRow, leftCol);
    // The top-left position must hold a cell of its own, not lie under another merge.
    if (!target || colSpan < 1 || rowSpan < 1 || topRow + rowSpan > RowCount() ||
        leftCol + colSpan > ColCount())
        throw ERichViewError(tr("Cells from row %1, column %2 spanning %3 columns and %4 rows do not fit "
                                "in a table of %5 rows and %6 columns.")
                                 .arg(topRow + 1)
                                 .arg(leftCol + 1)
                                 .arg(colSpan)
                                 .arg(rowSpan)
                                 .arg(RowCount())
                                 .arg(ColCount()));
    // A merge takes whole cells only: a cell whose span reaches into the block must lie inside it.
    const int bottom = topRow + rowSpan;
    const int right = leftCol + colSpan;
    // Every cell in the table is checked before any change, so a rejected merge leaves the table
    // as it was. Example: a cell at (1,1) spanning 2x2 overlaps a 2x2 block at (0,0), because 1<2
    // and 1+2>0 on both axes. It is not inside the block, because 1+2 exceeds 2, so the merge
    // throws.
    for (int r = 0; r < RowCount(); ++r) {
        for (int c = 0; c < ColCount(); ++c) {
            const TRVTableCellData *cell = Cells(r, c);
            if (!cell)
                continue;
            const bool overlaps =
                r < bottom && r + cell->RowSpan > topRow && c < right && c + cell->ColSpan > leftCol;
            const bool inside =
                r >= topRow && c >= leftCol && r + cell->RowSpan <= bottom && c + cell->ColSpan <= right;
            if (overlaps && !inside)
                throw ERichViewError(tr("The cells to merge cut through a merged cell at row %1, column %2.")
                                         .arg(r + 1)
                                         .arg(c + 1));
        }
    }
    // Items are appended to the top-left cell in row-major order. Positions already empty, from
    // merges lying inside the block, have nothing to move.
    for (int r = topRow; r < topRow + rowSpan; ++r) {
        for (int c = leftCol; c < leftCol + colSpan; ++c) {
            if (r == topRow && c == leftCol)
                continue;
            auto &slot = Rows[static_cast<size_t>(r)].Cells[static_cast<size_t>(c)];
            if (!slot)
                continue;
            for (int i = 0; i < slot->ItemCount(); ++i)
                target->AddItem(slot->Item(i).Clone());
            // Emptying the slot marks the position as covered by the merged cell.
            slot.reset();
        }
    }
    target = Cells(topRow, leftCol);
    target->RowSpan = rowSpan;
    target->ColSpan = colSpan;
}

void TRVTableItemInfo::ForEachSubDocument(const std::function<void(TCustomRVData &)> &visit)
{
    // Only present cells are visited, row by row and left to right within a row.
    for (TRVTableRow &row : Rows) {
        for (auto &cell : row.Cells) {
            if (cell)
                visit(*cell);
        }
    }
}

void TRVTableItemInfo::ForEachSubDocument(const std::function<void(const TCustomRVData &)> &visit) const
{
    for (const TRVTableRow &row : Rows) {
        for (const auto &cell : row.Cells) {
            if (cell)
                visit(*cell);
        }
    }
}

void TRVTableItemInfo::ValidateContent() const
{
    const int rows = RowCount();
    const int cols = ColCount();
    if (rows < 1 || cols < 1 || rows > RVMaxTableRows || cols > RVMaxTableCols ||
        static_cast<long long>(rows) * cols > RVMaxTableCells)
        throw ERichViewError(
            tr("A table of %1 rows and %2 columns is outside the allowed size.").arg(rows).arg(cols));
    // Counts how many cells cover each position, stored row-major at r*cols+c.
    std::vector<int> cover(static_cast<size_t>(rows) * static_cast<size_t>(cols), 0);
    for (int r = 0; r < rows; ++r) {
        // ColCount comes from row 0 alone, so every row is compared against it.
        if (static_cast<int>(Rows[static_cast<size_t>(r)].Cells.size()) != cols)
            throw ERichViewError(tr("Row %1 of a table has %2 cells instead of %3.")
                                     .arg(r + 1)
                                     .arg(Rows[static_cast<size_t>(r)].Cells.size())
                                     .arg(cols));
        for (int c = 0; c < cols; ++c) {
            const TRVTableCellData *cell = Cells(r, c);
            if (!cell)
                continue;
            // The span must fit before it is counted, otherwise the cover index would leave the
            // array.
            if (cell->RowSpan < 1 || cell->ColSpan < 1 || r + cell->RowSpan > rows ||
                c + cell->ColSpan > cols)
                throw ERichViewError(tr("The cell at row %1, column %2 spans %3 rows and %4 columns, "
                                        "beyond its table.")
                                         .arg(r + 1)
                                         .arg(c + 1)
                                         .arg(cell->RowSpan)
                                         .arg(cell->ColSpan));
            for (int rr = r; rr < r + cell->RowSpan; ++rr) {
                for (int cc = c; cc < c + cell->ColSpan; ++cc)
                    ++cover[static_cast<size_t>(rr) * static_cast<size_t>(cols) + static_cast<size_t>(cc)];
            }
        }
    }
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const int n = cover[static_cast<size_t>(r) * static_cast<size_t>(cols) + static_cast<size_t>(c)];
            // Example: in a 2x2 table where (0,0) spans two columns and (0,1) still holds a cell,
            // position (0,1) counts 2, which reports an overlap.
            if (n != 1)
                throw ERichViewError(
                    n == 0
                        ? tr("The table position at row %1, column %2 has no cell and no "
                             "merged cell covers it.")
                              .arg(r + 1)
                              .arg(c + 1)
                        : tr("Merged cells overlap at row %1, column %2 of a table.").arg(r + 1).arg(c + 1));
        }
    }
}
