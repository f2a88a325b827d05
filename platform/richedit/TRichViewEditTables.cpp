// Table commands of the editor.
#include "platform/richedit/RVDocumentBridge.h"
#include "platform/richedit/RVEditFormats.h"
#include "platform/richedit/TRichViewEdit.h"

#include <QKeyEvent>
#include <QTextTable>

using namespace rvedit;

namespace {

// True when the cell covering grid position (row, col) has its top-left corner there, so positions
// covered by a merged cell give false. For example, with a cell spanning rows 1–2 in column 0,
// cellAt(2, 0).row() is 1, so StartsAt(table, 2, 0) is false.
bool StartsAt(QTextTable *table, int row, int col)
{
    const QTextTableCell cell = table->cellAt(row, col);
    return cell.row() == row && cell.column() == col;
}

// Builds a prototype row of cols engaged cells with default data. Callers give every newly added
// grid position a data slot, because an empty optional marks a position covered by a merged cell.
TRVTableRow EmptyRow(int cols)
{
    TRVTableRow row;
    row.Cells.resize(size_t(cols));
    for (auto &cell : row.Cells)
        cell.emplace();
    return row;
}

} // namespace

// ModifiedChanged fires only on the first change after fModified was cleared. Changed and
// OnCursorMoved run on every call, so state that depends on the caret is refreshed after a command
// has moved it.
void TRichViewEdit::MarkChanged()
{
    if (!fModified) {
        fModified = true;
        emit ModifiedChanged(true);
    }
    emit Changed();
    OnCursorMoved();
}

// Gives the rectangle a table command acts on: the selected cells when cells are selected, else
// the whole span of the caret's cell. It gives nullopt outside a table. Merged records whether any
// cell inside the rectangle spans more than one row or column.
std::optional<TRichViewEdit::TRVTableRange> TRichViewEdit::TableRangeAtCaret() const
{
    const QTextCursor c = textCursor();
    QTextTable *table = c.currentTable();
    if (!table)
        return std::nullopt;
    TRVTableRange range;
    range.TableRows = table->rows();
    range.TableCols = table->columns();
    if (c.hasComplexSelection()) {
        c.selectedTableCells(&range.Row, &range.RowCount, &range.Col, &range.ColCount);
    } else {
        // Without a cell selection the caret's cell and its spans form the range. A 2x3 merged
        // cell at (1, 0) gives Row 1, Col 0, RowCount 2 and ColCount 3.
        const QTextTableCell cell = table->cellAt(c.position());
        range.Row = cell.row();
        range.Col = cell.column();
        range.RowCount = cell.rowSpan();
        range.ColCount = cell.columnSpan();
    }
    // cellAt returns the covering cell for any position inside a merged cell, so its spans show
    // wherever the rectangle overlaps it.
    for (int r = range.Row; r < range.Row + range.RowCount; ++r)
        for (int col = range.Col; col < range.Col + range.ColCount; ++col) {
            const QTextTableCell cell = table->cellAt(r, col);
            range.Merged = range.Merged || cell.rowSpan() > 1 || cell.columnSpan() > 1;
        }
    return range;
}

// Returns an editable copy of the table's properties, found through the key in the table format's
// PropTableKey property. When the stored item's grid matches the table's shape it is cloned.
// Otherwise a fresh grid of the table's size receives the stored item's table-wide fields.
std::unique_ptr<TRVTableItemInfo> TRichViewEdit::TableProto(QTextTable *table) const
{
    const auto *stored = dynamic_cast<const TRVTableItemInfo *>(
        fContext.Store.Get(table->format().property(PropTableKey).toInt()));
    // dynamic_cast yields null for a missing entry or an entry of another kind, and that case
    // falls through to a fresh prototype.
    if (stored && stored->RowCount() == table->rows() && stored->ColCount() == table->columns())
        return std::unique_ptr<TRVTableItemInfo>(static_cast<TRVTableItemInfo *>(stored->Clone().release()));
    auto proto = std::make_unique<TRVTableItemInfo>(table->rows(), table->columns());
    if (stored) {
        // On a shape mismatch everything from the stored item is copied except its rows, which are
        // replaced by the fresh grid. This keeps one slot per table position.
        TRVTableItemInfo shell = *stored;
        shell.Rows = proto->Rows;
        *proto = shell;
    }
    return proto;
}

// Calls Clear on each engaged cell's data, then adds the prototype to the store under a new key.
// The store now owns it, so the kept item is read back by key before the bridge applies it and the
// key to the table.
void TRichViewEdit::StoreTableProto(QTextTable *table, std::unique_ptr<TRVTableItemInfo> proto)
{
    for (auto &row : proto->Rows)
        for (auto &cell : row.Cells)
            if (cell)
                cell->Clear();
    const int key = fContext.Store.Add(std::move(proto));
    const auto *kept = static_cast<const TRVTableItemInfo *>(fContext.Store.Get(key));
    Bridge()->FormatTable(table, *kept, key);
}

// Inserts as many rows as the range spans, above or below it. A table of 10x5 with a 2-row range
// needs 12 rows and 60 cells within RVMaxTableRows and RVMaxTableCells, else nothing changes. The
// prototype's rows go in at the same index as the table's, and both edits share one edit block, so
// they form one undo step.
bool TRichViewEdit::TableInsertRows(bool below)
{
    const std::optional<TRVTableRange> range = TableRangeAtCaret();
    if (isReadOnly() || !range)
        return false;
    const int count = range->RowCount;
    if (range->TableRows + count > RVMaxTableRows ||
        (range->TableRows + count) * range->TableCols > RVMaxTableCells)
        return false;
    QTextTable *table = textCursor().currentTable();
    // With Row 2 and RowCount 2, inserting below gives at = 4 and inserting above gives at = 2.
    // The caret then goes to the first inserted row, in the range's column.
    const int at = below ? range->Row + range->RowCount : range->Row;
    std::unique_ptr<TRVTableItemInfo> proto = TableProto(table);
    proto->Rows.insert(proto->Rows.begin() + at, size_t(count), EmptyRow(range->TableCols));
    QTextCursor edit(document());
    edit.beginEditBlock();
    table->insertRows(at, count);
    StoreTableProto(table, std::move(proto));
    edit.endEditBlock();
    setTextCursor(table->cellAt(at, range->Col).firstCursorPosition());
    MarkChanged();
    return true;
}

// The column counterpart of TableInsertRows. It uses the same limits, with RVMaxTableCols, and
// inserts count default cells at index at in every prototype row before changing the table inside
// one edit block.
bool TRichViewEdit::TableInsertColumns(bool right)
{
    const std::optional<TRVTableRange> range = TableRangeAtCaret();
    if (isReadOnly() || !range)
        return false;
    const int count = range->ColCount;
    if (range->TableCols + count > RVMaxTableCols ||
        range->TableRows * (range->TableCols + count) > RVMaxTableCells)
        return false;
    QTextTable *table = textCursor().currentTable();
    const int at = right ? range->Col + range->ColCount : range->Col;
    std::unique_ptr<TRVTableItemInfo> proto = TableProto(table);
    for (TRVTableRow &row : proto->Rows)
        row.Cells.insert(row.Cells.begin() + at, size_t(count),
                         std::optional<TRVTableCellData>(TRVTableCellData()));
    QTextCursor edit(document());
    edit.beginEditBlock();
    table->insertColumns(at, count);
    StoreTableProto(table, std::move(proto));
    edit.endEditBlock();
    setTextCursor(table->cellAt(range->Row, at).firstCursorPosition());
    MarkChanged();
    return true;
}

// A range covering every row deletes the whole table. Otherwise the same rows are erased from the
// prototype and the table. The caret row is clamped to the rows left: deleting rows 3–4 of a 5-row
// table leaves 3 rows, and the caret goes to row min(3, 2) = 2.
bool TRichViewEdit::TableDeleteRows()
{
    const std::optional<TRVTableRange> range = TableRangeAtCaret();
    if (isReadOnly() || !range)
        return false;
    if (range->RowCount >= range->TableRows)
        return TableDelete();
    QTextTable *table = textCursor().currentTable();
    std::unique_ptr<TRVTableItemInfo> proto = TableProto(table);
    proto->Rows.erase(proto->Rows.begin() + range->Row, proto->Rows.begin() + range->Row + range->RowCount);
    QTextCursor edit(document());
    edit.beginEditBlock();
    table->removeRows(range->Row, range->RowCount);
    StoreTableProto(table, std::move(proto));
    edit.endEditBlock();
    setTextCursor(table->cellAt(std::min(range->Row, table->rows() - 1), range->Col).firstCursorPosition());
    MarkChanged();
    return true;
}

// The column counterpart of TableDeleteRows. A range covering all columns deletes the table, and
// the caret column is clamped to the columns left.
bool TRichViewEdit::TableDeleteColumns()
{
    const std::optional<TRVTableRange> range = TableRangeAtCaret();
    if (isReadOnly() || !range)
        return false;
    if (range->ColCount >= range->TableCols)
        return TableDelete();
    QTextTable *table = textCursor().currentTable();
    std::unique_ptr<TRVTableItemInfo> proto = TableProto(table);
    for (TRVTableRow &row : proto->Rows)
        row.Cells.erase(row.Cells.begin() + range->Col, row.Cells.begin() + range->Col + range->ColCount);
    QTextCursor edit(document());
    edit.beginEditBlock();
    table->removeColumns(range->Col, range->ColCount);
    StoreTableProto(table, std::move(proto));
    edit.endEditBlock();
    setTextCursor(
        table->cellAt(range->Row, std::min(range->Col, table->columns() - 1)).firstCursorPosition());
    MarkChanged();
    return true;
}

// Acts on the whole table around the caret, without a cell range. before is the position just
// ahead of the table's first position, where the caret lands once the table is gone.
bool TRichViewEdit::TableDelete()
{
    QTextTable *table = textCursor().currentTable();
    if (isReadOnly() || !table)
        return false;
    const int before = table->firstPosition() - 1;
    // Removing every row removes the table itself.
    QTextCursor edit(document());
    edit.beginEditBlock();
    table->removeRows(0, table->rows());
    edit.endEditBlock();
    SetCaretPosition(before);
    MarkChanged();
    return true;
}

// Needs at least two grid positions in the range. After mergeCells, each position that no longer
// starts a cell has its prototype slot emptied, so the model marks it as covered. The top-left
// cell keeps its data, and the caret goes to the end of the merged cell.
bool TRichViewEdit::TableMergeCells()
{
    const std::optional<TRVTableRange> range = TableRangeAtCaret();
    if (isReadOnly() || !range || range->RowCount * range->ColCount < 2)
        return false;
    QTextTable *table = textCursor().currentTable();
    std::unique_ptr<TRVTableItemInfo> proto = TableProto(table);
    QTextCursor edit(document());
    edit.beginEditBlock();
    table->mergeCells(range->Row, range->Col, range->RowCount, range->ColCount);
    for (int r = range->Row; r < range->Row + range->RowCount; ++r)
        for (int c = range->Col; c < range->Col + range->ColCount; ++c)
            if (!StartsAt(table, r, c))
                proto->Rows[size_t(r)].Cells[size_t(c)].reset();
    StoreTableProto(table, std::move(proto));
    edit.endEditBlock();
    setTextCursor(table->cellAt(range->Row, range->Col).lastCursorPosition());
    MarkChanged();
    return true;
}

// Runs only when the range touches a merged cell. Each merged cell whose top-left lies in the
// range is split into 1x1 cells. Every empty slot in the range then gets default data, because
// those positions now start cells of their own.
bool TRichViewEdit::TableSplitCells()
{
    const std::optional<TRVTableRange> range = TableRangeAtCaret();
    if (isReadOnly() || !range || !range->Merged)
        return false;
    QTextTable *table = textCursor().currentTable();
    std::unique_ptr<TRVTableItemInfo> proto = TableProto(table);
    QTextCursor edit(document());
    edit.beginEditBlock();
    for (int r = range->Row; r < range->Row + range->RowCount; ++r)
        for (int c = range->Col; c < range->Col + range->ColCount; ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (StartsAt(table, r, c) && (cell.rowSpan() > 1 || cell.columnSpan() > 1))
                table->splitCell(r, c, 1, 1);
        }
    for (int r = range->Row; r < range->Row + range->RowCount; ++r)
        for (int c = range->Col; c < range->Col + range->ColCount; ++c)
            if (!proto->Rows[size_t(r)].Cells[size_t(c)])
                proto->Rows[size_t(r)].Cells[size_t(c)].emplace();
    StoreTableProto(table, std::move(proto));
    edit.endEditBlock();
    setTextCursor(table->cellAt(range->Row, range->Col).firstCursorPosition());
    MarkChanged();
    return true;
}

// Calls changeCell on each cell whose top-left lies in the range, skipping covered positions and
// giving an empty slot default data first. It then calls changeTable on the whole prototype.
// Either function may be empty. The table's structure and the caret stay as they are, and only the
// stored properties change.
bool TRichViewEdit::TableChange(const std::function<void(TRVTableCellData &)> &changeCell,
                                const std::function<void(TRVTableItemInfo &)> &changeTable)
{
    const std::optional<TRVTableRange> range = TableRangeAtCaret();
    if (isReadOnly() || !range)
        return false;
    QTextTable *table = textCursor().currentTable();
    std::unique_ptr<TRVTableItemInfo> proto = TableProto(table);
    if (changeCell) {
        for (int r = range->Row; r < range->Row + range->RowCount; ++r)
            for (int c = range->Col; c < range->Col + range->ColCount; ++c) {
                std::optional<TRVTableCellData> &cell = proto->Rows[size_t(r)].Cells[size_t(c)];
                if (!StartsAt(table, r, c))
                    continue;
                if (!cell)
                    cell.emplace();
                changeCell(*cell);
            }
    }
    if (changeTable)
        changeTable(*proto);
    QTextCursor edit(document());
    edit.beginEditBlock();
    StoreTableProto(table, std::move(proto));
    edit.endEditBlock();
    MarkChanged();
    return true;
}

// The caller owns the returned copy. It is null when the caret is not in a table.
std::unique_ptr<TRVTableItemInfo> TRichViewEdit::TablePropertiesAtCaret() const
{
    QTextTable *table = textCursor().currentTable();
    return table ? TableProto(table) : nullptr;
}

// Handles Tab and Shift+Tab (Backtab) in a table, ignoring the keypad modifier. For any other key,
// or outside a table, it returns false so normal handling goes on. Positions are walked in reading
// order as i = row * columns + column, skipping covered ones.
bool TRichViewEdit::TableKey(QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool next = event->key() == Qt::Key_Tab && mods == Qt::NoModifier;
    const bool previous =
        (event->key() == Qt::Key_Backtab || event->key() == Qt::Key_Tab) && mods == Qt::ShiftModifier;
    QTextTable *table = textCursor().currentTable();
    if (!table || !(next || previous))
        return false;
    const QTextTableCell cell = table->cellAt(textCursor().position());
    // Cells in reading order, a merged cell once (at its top left).
    const int count = table->rows() * table->columns();
    const int here = cell.row() * table->columns() + cell.column();
    // With 3 columns and the caret in (1, 2), here is 5, so Tab tries i = 6, which is (2, 0).
    // Shift+Tab from the first cell finds nothing and still consumes the key.
    for (int i = here + (next ? 1 : -1); i >= 0 && i < count; i += next ? 1 : -1) {
        const int row = i / table->columns();
        const int col = i % table->columns();
        if (StartsAt(table, row, col) && (row != cell.row() || col != cell.column())) {
            setTextCursor(table->cellAt(row, col).firstCursorPosition());
            return true;
        }
    }
    // Tab in the last cell makes a new row to go on typing in.
    if (next) {
        // The caret moves to the last cell first, so TableInsertRows builds its range on the last
        // row and inserts below it. rows is read before the insertion, so it is the index of the
        // first new row. True is returned even when the insertion is refused, so Tab never types a
        // tab character here.
        setTextCursor(table->cellAt(table->rows() - 1, table->columns() - 1).firstCursorPosition());
        const int rows = table->rows();
        if (TableInsertRows(true))
            setTextCursor(table->cellAt(rows, 0).firstCursorPosition());
    }
    return true;
}

bool TRichViewEdit::InsertTable(std::unique_ptr<TRVTableItemInfo> table)
{
    // The selection start is taken before InsertItem changes the document. It is the point the new
    // table must begin after.
    const int start = textCursor().selectionStart();
    if (!InsertItem(std::move(table)))
        return false;
    // Typing goes on in the new table's first cell: the outermost table that begins after Start (a table
    // the caret was in begins before it).
    QTextCursor c(document());
    // In each block from start onwards, the loop walks from the innermost table out through
    // parentFrame. It keeps the outermost table that begins after start, so a table that already
    // held the caret is passed over.
    for (QTextBlock b = document()->findBlock(start); b.isValid(); b = b.next()) {
        c.setPosition(b.position());
        QTextTable *made = nullptr;
        for (QTextTable *t = c.currentTable(); t; t = qobject_cast<QTextTable *>(t->parentFrame()))
            if (t->firstPosition() > start)
                made = t;
        if (made) {
            setTextCursor(made->cellAt(0, 0).firstCursorPosition());
            break;
        }
    }
    return true;
}
