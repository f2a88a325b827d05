/*
 * Builds the editor's Edit actions from a table of name, text, shortcut, hint and handler, marks
 * Copy and Select All as usable on a read-only card, and keeps their enabled states in step with
 * the editor and the clipboard. The base area first enables every action when the card may be
 * changed; UpdateState then narrows undo, redo, cut, copy and the two pastes by what the document,
 * the selection and the clipboard allow. Every handler asks the base for the editor again before
 * acting, so a changing command reached while the card may not be changed does nothing.
 */
#include "app/main/editor/EditCommands.h"

#include "app/dialogs/Tf_Choice.h"
#include "app/main/base/MainWindowLink.h"
#include "platform/richedit/TRichViewEdit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>

std::span<const tActionDefFor<tEditCommands>> tEditCommands::Table()
{
    using T = tEditCommands;
    // Static, so the span that Table returns points at storage that outlives every call;
    // AddActions walks it to create the actions and collect them.
    static const tActionDefFor<T> actions[] = {
        {"rvActionUndo", "&Undo", "Ctrl+Z", "Undo|Undoes the last change", &T::rvActionUndoExecute},
        {"rvActionRedo", "&Redo", "Ctrl+Y", "Redo|Redoes the last undone change", &T::rvActionRedoExecute},
        {"rvActionCut", "Cu&t", "Ctrl+X", "Cut|Moves the selection to the clipboard", &T::rvActionCutExecute},
        {"rvActionCopy", "&Copy", "Ctrl+C", "Copy|Copies the selection to the clipboard",
         &T::rvActionCopyExecute},
        {"rvActionPaste", "&Paste", "Ctrl+V", "Paste|Inserts the clipboard's content",
         &T::rvActionPasteExecute},
        {"rvActionPasteSpecial", "Paste &Special...", "Ctrl+Shift+V",
         "Paste Special|Inserts the clipboard's content in a chosen form", &T::rvActionPasteSpecialExecute},
        {"rvActionSelectAll", "Select &All", "Ctrl+A", "Select All|Selects the whole card",
         &T::rvActionSelectAllExecute},
    };
    return actions;
}

void tEditCommands::CreateActions(tActionList &actions)
{
    AddActions(actions, Table(), this);
    // Act finds only actions that AddActions has already collected, so these calls must come after
    // it; called earlier, they would find nothing and mark nothing.
    SetReadOnlySafe("rvActionCopy");
    SetReadOnlySafe("rvActionSelectAll");
}

void tEditCommands::Create()
{
    static const tActionIcon icons[] = {
        {"rvActionUndo", "edit-undo"},
        {"rvActionRedo", "edit-redo"},
        {"rvActionCut", "edit-cut"},
        {"rvActionCopy", "edit-copy"},
        {"rvActionPaste", "edit-paste"},
        {"rvActionPasteSpecial", "edit-paste"},
        {"rvActionSelectAll", "edit-select-all"},
    };
    SetIcons(icons);
    tEditorCommandArea::Create();
    // Paste and Paste Special depend on what the clipboard holds, so a clipboard change refreshes
    // the states even when the editor sends no signal.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] { UpdateActions(); });
}

void tEditCommands::UpdateState(TRichViewEdit *editor, bool editable)
{
    // Without an editor, the base has already disabled every action, so there is nothing to
    // narrow.
    if (!editor)
        return;
    const bool selection = editor->textCursor().hasSelection();
    Act("rvActionUndo")->setEnabled(editable && editor->document()->isUndoAvailable());
    Act("rvActionRedo")->setEnabled(editable && editor->document()->isRedoAvailable());
    Act("rvActionCut")->setEnabled(editable && selection);
    // Copy ignores editable: on a read-only card it follows the selection alone.
    Act("rvActionCopy")->setEnabled(selection);
    const QMimeData *clip = QApplication::clipboard()->mimeData();
    const bool canPaste = editable && clip && !editor->PasteFormats(*clip).empty();
    // Paste also accepts a bare image, which Paste Special cannot offer: a clipboard holding only
    // an image with no paste format enables Paste and leaves Paste Special disabled.
    Act("rvActionPaste")->setEnabled(canPaste || (editable && clip && clip->hasImage()));
    Act("rvActionPasteSpecial")->setEnabled(canPaste);
}

void tEditCommands::rvActionUndoExecute()
{
    if (TRichViewEdit *rv = EditableEditor())
        rv->undo();
}

void tEditCommands::rvActionRedoExecute()
{
    if (TRichViewEdit *rv = EditableEditor())
        rv->redo();
}

void tEditCommands::rvActionCutExecute()
{
    if (TRichViewEdit *rv = EditableEditor())
        rv->cut();
}

void tEditCommands::rvActionCopyExecute()
{
    // Copy asks only for a shown card, not a changeable one, which matches its read-only-safe
    // action.
    if (TRichViewEdit *rv = Editor())
        rv->copy();
}

void tEditCommands::rvActionPasteExecute()
{
    if (TRichViewEdit *rv = EditableEditor())
        rv->paste();
}

void tEditCommands::rvActionPasteSpecialExecute()
{
    TRichViewEdit *rv = EditableEditor();
    const QMimeData *clip = QApplication::clipboard()->mimeData();
    if (!rv || !clip)
        return;
    const std::vector<TRVPasteFormat> formats = rv->PasteFormats(*clip);
    QStringList names;
    // Each listed format adds its name in the order of formats, so the index the dialog returns is
    // used on formats directly.
    for (const TRVPasteFormat format : formats) {
        switch (format) {
        case rvpfNative:
            names += QStringLiteral("qorCardfile Format");
            break;
        case rvpfRTF:
            names += QStringLiteral("Rich Text Format (RTF)");
            break;
        case rvpfHTML:
            names += QStringLiteral("HTML Format");
            break;
        case rvpfText:
            names += QStringLiteral("Unformatted Text");
            break;
        }
    }
    // An empty list means no form of the clipboard can be pasted, and no dialog opens.
    if (names.isEmpty())
        return;
    const int chosen = Tf_Choice::Choose(Window().DialogParent(), QStringLiteral("Paste Special"),
                                         QStringLiteral("&Paste as:"), names);
    // Any index outside formats, a negative one included, pastes nothing.
    if (chosen < 0 || chosen >= int(formats.size()))
        return;
    // The clipboard may have changed while the dialog was open; the form is read from what it holds now.
    if (const QMimeData *now = QApplication::clipboard()->mimeData())
        rv->PasteAs(*now, formats[size_t(chosen)]);
}

void tEditCommands::rvActionSelectAllExecute()
{
    if (TRichViewEdit *rv = Editor())
        rv->selectAll();
}
