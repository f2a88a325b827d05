#pragma once

#include "app/main/editor/EditorCommandArea.h"

// The editor's Edit commands: undo, redo, cut, copy, paste, paste special (native, RTF, HTML or plain
// text) and select all. Copy and Select All change nothing and so stay usable on a read-only card.
class tEditCommands : public tEditorCommandArea
{
    Q_OBJECT

public:
    using tEditorCommandArea::tEditorCommandArea;

    void CreateActions(tActionList &actions) override;
    void Create() override;

private:
    static std::span<const tActionDefFor<tEditCommands>> Table();
    void UpdateState(TRichViewEdit *editor, bool editable) override;

    void rvActionUndoExecute();
    void rvActionRedoExecute();
    void rvActionCutExecute();
    void rvActionCopyExecute();
    void rvActionPasteExecute();
    void rvActionPasteSpecialExecute();
    void rvActionSelectAllExecute();
};
