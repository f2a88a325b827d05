#pragma once

#include "app/main/editor/EditorCommandArea.h"
#include "platform/richview/RVListInfo.h"
#include "platform/richview/RVParaInfo.h"

// The paragraph commands of the Format menu and the "Paragraph" toolbar: alignment, line spacing 1, 1.5
// and 2, indent and outdent, bullets and numbering with a choice of list style, the paragraph dialog,
// paragraph borders and fill colour. Each finds or adds the paragraph (or list) style with the wanted
// properties and applies its number to the selected paragraphs.
class tParagraphCommands : public tEditorCommandArea
{
    Q_OBJECT

public:
    using tEditorCommandArea::tEditorCommandArea;

    void CreateActions(tActionList &actions) override;
    void Create() override;

    // The list styles Bullets and Numbering offers, by their entry in its list ("None" is entry 0).
    static QStringList ListStyleNames();
    static TRVListInfo ListStyle(int entry);

private:
    static std::span<const tActionDefFor<tParagraphCommands>> Table();
    void UpdateState(TRichViewEdit *editor, bool editable) override;

    void rvActionAlignLeftExecute();
    void rvActionAlignCenterExecute();
    void rvActionAlignRightExecute();
    void rvActionAlignJustifyExecute();
    void rvActionLineSpacing100Execute();
    void rvActionLineSpacing150Execute();
    void rvActionLineSpacing200Execute();
    void rvActionIndentIncExecute();
    void rvActionIndentDecExecute();
    void rvActionBulletsExecute();
    void rvActionNumberingExecute();
    void rvActionParaListExecute();
    void rvActionParagraphExecute();
    void rvActionParaBorderExecute();
    void rvActionFillColorExecute();
    void Align(TRVAlignment alignment);
    void Spacing(int percent);
    void ToggleList(const char *action, int entry);
    // The list style of the caret's paragraph, -1 when it is no list item.
    int CaretListNo(TRichViewEdit *editor) const;
};
