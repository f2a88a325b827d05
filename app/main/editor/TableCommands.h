#pragma once

#include "app/main/editor/EditorCommandArea.h"

// The Table menu and the "Tables" toolbar: insert rows above or below, columns left or right, delete rows,
// columns or the table, merge and split cells, cell fill colour and borders, table properties. They are
// enabled while the caret is in a table. With the setting "show the Tables toolbar automatically" on, the
// toolbar is shown exactly while the caret is in a table of an editable card.
class tTableCommands : public tEditorCommandArea
{
    Q_OBJECT

public:
    using tEditorCommandArea::tEditorCommandArea;

    void CreateActions(tActionList &actions) override;
    void Create() override;
    void ApplySettings(bool DlgOnly) override;

    // UpdateTablesToolbar: shows or hides tb_Tables by the caret when the setting is on.
    void UpdateTablesToolbar();

private:
    static std::span<const tActionDefFor<tTableCommands>> Table();
    void UpdateState(TRichViewEdit *editor, bool editable) override;

    void rvActionTableInsertRowsAboveExecute();
    void rvActionTableInsertRowsBelowExecute();
    void rvActionTableInsertColLeftExecute();
    void rvActionTableInsertColRightExecute();
    void rvActionTableDeleteRowsExecute();
    void rvActionTableDeleteColsExecute();
    void rvActionTableDeleteTableExecute();
    void rvActionTableMergeCellsExecute();
    void rvActionTableSplitCellsExecute();
    void rvActionTableCellColorExecute();
    void rvActionTableCellBordersExecute();
    void rvActionTablePropertiesExecute();
    TRichViewEdit *TableEditor() const;
};
