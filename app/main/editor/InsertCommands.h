#pragma once

#include "app/main/editor/EditorCommandArea.h"

// The Insert menu and the "Insert" toolbar: hyperlink (Ctrl+K, also editing or removing the link under the
// caret), picture, horizontal line, page break and table, and the Edit menu's object and line. The date stays
// the window's own ac_Edit_InsertDateTime, which also serves the filter box.
class tInsertCommands : public tEditorCommandArea
{
    Q_OBJECT

public:
    using tEditorCommandArea::tEditorCommandArea;

    void CreateActions(tActionList &actions) override;
    void Create() override;

private:
    static std::span<const tActionDefFor<tInsertCommands>> Table();

    void rvActionInsertHyperlinkExecute();
    void rvActionInsertPictureExecute();
    void ac_Edit_InsertObjectExecute();
    void InsertPictureFromFile(const QString &caption);
    void rvActionInsertHLineExecute();
    void rvActionInsertPageBreakExecute();
    void rvActionInsertTableExecute();

    int fTableRows = 2;
    int fTableColumns = 2;
};
