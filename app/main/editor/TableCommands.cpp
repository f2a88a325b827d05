/*
 * Gives the table commands their actions and icons, and routes each through TableEditor, which
 * yields the editor only when it is editable and its caret is inside a table. UpdateState enables
 * the actions from the table range at the caret and then settles the Tables toolbar, which
 * ApplySettings also does after the options change. The dialog commands read the current table and
 * the cell at the caret through TablePropertiesAtCaret and TableRangeAtCaret, and write back
 * through TableChange, which takes a per-cell callback, a whole-table callback, or both.
 */
#include "app/main/editor/TableCommands.h"

#include "app/dialogs/Tf_Borders.h"
#include "app/dialogs/Tf_OptionsChoosers.h"
#include "app/dialogs/Tf_TableProperties.h"
#include "app/main/base/MainWindowLink.h"
#include "app/oOptions.h"
#include "platform/richedit/TRichViewEdit.h"

#include <QAction>
#include <QToolBar>

std::span<const tActionDefFor<tTableCommands>> tTableCommands::Table()
{
    using T = tTableCommands;
    static const tActionDefFor<T> actions[] = {
        {"rvActionTableInsertRowsAbove", "Insert Rows &Above", "", "Insert Rows Above",
         &T::rvActionTableInsertRowsAboveExecute},
        {"rvActionTableInsertRowsBelow", "Insert Rows &Below", "", "Insert Rows Below",
         &T::rvActionTableInsertRowsBelowExecute},
        {"rvActionTableInsertColLeft", "Insert Columns &Left", "", "Insert Columns Left",
         &T::rvActionTableInsertColLeftExecute},
        {"rvActionTableInsertColRight", "Insert Columns &Right", "", "Insert Columns Right",
         &T::rvActionTableInsertColRightExecute},
        {"rvActionTableDeleteRows", "Delete R&ows", "", "Delete Rows", &T::rvActionTableDeleteRowsExecute},
        {"rvActionTableDeleteCols", "Delete Col&umns", "", "Delete Columns",
         &T::rvActionTableDeleteColsExecute},
        {"rvActionTableDeleteTable", "&Delete Table", "", "Delete Table",
         &T::rvActionTableDeleteTableExecute},
        {"rvActionTableMergeCells", "&Merge Cells", "", "Merge Cells", &T::rvActionTableMergeCellsExecute},
        {"rvActionTableSplitCells", "S&plit Cells", "", "Split Cells", &T::rvActionTableSplitCellsExecute},
        {"rvActionTableCellColor", "Cell &Fill Color...", "", "Cell Fill Color",
         &T::rvActionTableCellColorExecute},
        {"rvActionTableCellBorders", "Cell B&orders...", "", "Cell Borders",
         &T::rvActionTableCellBordersExecute},
        {"rvActionTableProperties", "Table &Properties...", "", "Table Properties",
         &T::rvActionTablePropertiesExecute},
    };
    return actions;
}

void tTableCommands::CreateActions(tActionList &actions)
{
    AddActions(actions, Table(), this);
}

void tTableCommands::Create()
{
    static const tActionIcon icons[] = {
        {"rvActionTableInsertRowsAbove", "edit-table-insert-row-above"},
        {"rvActionTableInsertRowsBelow", "edit-table-insert-row-below|edit-table-insert-row-under"},
        {"rvActionTableInsertColLeft", "edit-table-insert-column-left"},
        {"rvActionTableInsertColRight", "edit-table-insert-column-right"},
        {"rvActionTableDeleteRows", "edit-table-delete-row"},
        {"rvActionTableDeleteCols", "edit-table-delete-column"},
        {"rvActionTableDeleteTable", "edit-table-delete|delete-table-row"},
        {"rvActionTableMergeCells", "edit-table-cell-merge"},
        {"rvActionTableSplitCells", "edit-table-cell-split"},
        {"rvActionTableCellColor", "format-fill-color"},
        {"rvActionTableCellBorders", "draw-rectangle"},
        {"rvActionTableProperties", "view-form-table|insert-table"},
    };
    SetIcons(icons);
    tEditorCommandArea::Create();
}

// Settles the toolbar at once after the options change, so turning the setting on shows tb_Tables
// before the caret next moves.
void tTableCommands::ApplySettings(bool DlgOnly)
{
    (void)DlgOnly;
    UpdateTablesToolbar();
}

TRichViewEdit *tTableCommands::TableEditor() const
{
    TRichViewEdit *rv = EditableEditor();
    return rv && rv->CaretInTable() ? rv : nullptr;
}

void tTableCommands::UpdateState(TRichViewEdit *editor, bool editable)
{
    // No range when there is no editor, the card is read-only, or the caret is outside a table;
    // every action is then disabled.
    const std::optional<TRichViewEdit::TRVTableRange> range =
        editor && editable ? editor->TableRangeAtCaret() : std::nullopt;
    for (const auto &def : Table())
        Act(def.Name)->setEnabled(range.has_value());
    if (range) {
        // Merging needs more than one cell in the range: a 1 by 2 range gives 2 and enables it, a
        // single cell gives 1 and does not.
        Act("rvActionTableMergeCells")->setEnabled(range->RowCount * range->ColCount > 1);
        Act("rvActionTableSplitCells")->setEnabled(range->Merged);
    }
    UpdateTablesToolbar();
}

void tTableCommands::UpdateTablesToolbar()
{
    QToolBar *toolbar = Window().Toolbar(QStringLiteral("tb_Tables"));
    // With no such toolbar or with the setting off, the toolbar is left as the user set it.
    if (!toolbar || !Options().chb_AutoShowTablesToolbar__checked)
        return;
    // The toolbar keeps its row in every state, its buttons greyed outside tables, from the start on:
    // showing and hiding it (with the caret at a table edge, a group or filter that shows no card,
    // read-only mode, the first card of a new file) moved everything below it by a row, under the pointer
    // of a user about to click.
    toolbar->setVisible(true);
}

void tTableCommands::rvActionTableInsertRowsAboveExecute()
{
    // The bool picks the side: false inserts above (or left for columns), true below (or right).
    if (TRichViewEdit *rv = TableEditor())
        rv->TableInsertRows(false);
}

void tTableCommands::rvActionTableInsertRowsBelowExecute()
{
    if (TRichViewEdit *rv = TableEditor())
        rv->TableInsertRows(true);
}

void tTableCommands::rvActionTableInsertColLeftExecute()
{
    if (TRichViewEdit *rv = TableEditor())
        rv->TableInsertColumns(false);
}

void tTableCommands::rvActionTableInsertColRightExecute()
{
    if (TRichViewEdit *rv = TableEditor())
        rv->TableInsertColumns(true);
}

void tTableCommands::rvActionTableDeleteRowsExecute()
{
    if (TRichViewEdit *rv = TableEditor())
        rv->TableDeleteRows();
}

void tTableCommands::rvActionTableDeleteColsExecute()
{
    if (TRichViewEdit *rv = TableEditor())
        rv->TableDeleteColumns();
}

void tTableCommands::rvActionTableDeleteTableExecute()
{
    if (TRichViewEdit *rv = TableEditor())
        rv->TableDelete();
}

void tTableCommands::rvActionTableMergeCellsExecute()
{
    if (TRichViewEdit *rv = TableEditor())
        rv->TableMergeCells();
}

void tTableCommands::rvActionTableSplitCellsExecute()
{
    if (TRichViewEdit *rv = TableEditor())
        rv->TableSplitCells();
}

void tTableCommands::rvActionTableCellColorExecute()
{
    TRichViewEdit *rv = TableEditor();
    if (!rv)
        return;
    const std::unique_ptr<TRVTableItemInfo> table = rv->TablePropertiesAtCaret();
    const std::optional<TRichViewEdit::TRVTableRange> range = rv->TableRangeAtCaret();
    // A cell without its own colour (clNone) offers white as the starting colour.
    TColor color = clWhite;
    if (const TRVTableCellData *cell = table->Cells(range->Row, range->Col); cell && cell->Color != clNone)
        color = cell->Color;
    if (ChooseColor(Window().DialogParent(), color))
        rv->TableChange([color](TRVTableCellData &cell) { cell.Color = color; });
}

void tTableCommands::rvActionTableCellBordersExecute()
{
    TRichViewEdit *rv = TableEditor();
    if (!rv)
        return;
    const std::unique_ptr<TRVTableItemInfo> table = rv->TablePropertiesAtCaret();
    const std::optional<TRichViewEdit::TRVTableRange> range = rv->TableRangeAtCaret();
    tBorderValues values;
    // Borders count as on when the table's cell border width is above 0. The width shown is at
    // least 1, so a table with width 0 opens with style none and width 1, and switching the style
    // on gives a visible line.
    values.Style = table->CellBorderWidth > 0 ? rvbSingle : rvbNone;
    values.Width = std::max(table->CellBorderWidth, 1);
    values.Color = table->CellBorderColor;
    // The sides and, when set, the colour come from the cell at the caret; otherwise the table's
    // cell border colour stands.
    if (const TRVTableCellData *cell = table->Cells(range->Row, range->Col)) {
        values.Sides = cell->VisibleBorders;
        if (cell->BorderColor != clNone)
            values.Color = cell->BorderColor;
    }
    if (!Tf_Borders::Edit(Window().DialogParent(), QStringLiteral("Cell Borders"), values))
        return;
    // The lines' width and style belong to the whole table; each cell keeps its sides and colour.
    rv->TableChange(
        [&](TRVTableCellData &cell) {
            cell.VisibleBorders = values.Sides;
            cell.BorderColor = values.Color;
        },
        [&](TRVTableItemInfo &t) {
            // Style none is stored as width 0; any other style keeps the chosen width. The chosen
            // colour becomes both each cell's colour and the table's.
            t.CellBorderWidth = values.Style == rvbNone ? 0 : values.Width;
            t.CellBorderColor = values.Color;
        });
}

void tTableCommands::rvActionTablePropertiesExecute()
{
    TRichViewEdit *rv = TableEditor();
    if (!rv)
        return;
    const std::unique_ptr<TRVTableItemInfo> table = rv->TablePropertiesAtCaret();
    tTableValues values;
    // A negative BestWidth is read as a percentage, capped at 100: -80 gives 80, -150 gives 100. A
    // zero or positive BestWidth shows as 0.
    values.WidthPercent = table->BestWidth < 0 ? std::min(-table->BestWidth, 100) : 0;
    values.BorderWidth = table->BorderWidth;
    values.CellBorderWidth = table->CellBorderWidth;
    values.CellPadding = table->CellPadding;
    values.CellSpacing = table->CellHSpacing;
    values.Color = table->Color;
    values.BorderColor = table->BorderColor;
    const tTableValues before = values;
    if (!Tf_TableProperties::Edit(Window().DialogParent(), values) || values == before)
        return;
    // No cell callback is passed: only the table's own properties change.
    rv->TableChange({}, [&](TRVTableItemInfo &t) {
        // BestWidth is written only when the percentage was edited, so changing another value
        // keeps a fixed positive width. A percentage of 0 stores 0, otherwise the negated
        // percentage: 60 gives -60.
        if (values.WidthPercent != before.WidthPercent)
            t.BestWidth = values.WidthPercent > 0 ? -values.WidthPercent : 0;
        t.BorderWidth = values.BorderWidth;
        t.CellBorderWidth = values.CellBorderWidth;
        t.CellPadding = values.CellPadding;
        // The dialog has one spacing value; it sets horizontal and vertical spacing alike, and its
        // starting value is the horizontal one.
        t.CellHSpacing = t.CellVSpacing = values.CellSpacing;
        t.Color = values.Color;
        t.BorderColor = values.BorderColor;
    });
}
