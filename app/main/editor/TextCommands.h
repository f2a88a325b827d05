#pragma once

#include "app/main/editor/EditorCommandArea.h"
#include "platform/richview/RVFontInfo.h"

// The character formatting commands of the Format menu and the "Text" toolbar: bold, italic, underline,
// strike-out, the font dialog, text and highlight colour, one point larger or smaller, subscript and
// superscript, and clearing the selection's formatting. Each is a style operation: the editor finds or
// adds the text style with the wanted properties and applies its number, so the result is stored with
// the card like any style.
class tTextCommands : public tEditorCommandArea
{
    Q_OBJECT

public:
    using tEditorCommandArea::tEditorCommandArea;

    void CreateActions(tActionList &actions) override;
    void Create() override;

private:
    static std::span<const tActionDefFor<tTextCommands>> Table();
    void UpdateState(TRichViewEdit *editor, bool editable) override;

    void rvActionBoldExecute();
    void rvActionItalicExecute();
    void rvActionUnderlineExecute();
    void rvActionStrikeoutExecute();
    void rvActionFontExExecute();
    void rvActionFontColorExecute();
    void rvActionFontBackColorExecute();
    void rvActionFontGrowOnePointExecute();
    void rvActionFontShrinkOnePointExecute();
    void rvActionSubscriptExecute();
    void rvActionSuperscriptExecute();
    void rvActionClearFormatExecute();
    void ApplyFontStyle(const char *action, TFontStyle style);
    void ApplyScript(const char *action, TRVSubSuperScriptType type);
};
