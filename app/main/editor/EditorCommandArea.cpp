/*
 * Gives each editor command area its shortcuts, its signal wiring and its enabled states. Create
 * binds the collected actions to the card editor. UpdateActions runs on each caret, selection,
 * undo, style or content signal; it enables the actions by whether a card is shown and may be
 * changed, and then lets the subclass's UpdateState adjust them.
 */
#include "app/main/editor/EditorCommandArea.h"

#include "app/main/base/MainWindowLink.h"
#include "platform/richedit/TRichViewEdit.h"

#include <QAction>

void tEditorCommandArea::Create()
{
    TRichViewEdit *rv = Window().CardEditor();
    // Without an editor, nothing is wired and the actions keep whatever state they had.
    if (!rv)
        return;
    for (QAction *action : std::as_const(fAreaActions)) {
        if (action->shortcut().isEmpty())
            continue;
        // Added to the editor with this context, a shortcut fires only while the editor or one of
        // its children has the focus.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        rv->addAction(action);
    }
    const auto update = [this] { UpdateActions(); };
    connect(rv, &QTextEdit::cursorPositionChanged, this, update);
    connect(rv, &QTextEdit::selectionChanged, this, update);
    connect(rv, &QTextEdit::undoAvailable, this, update);
    connect(rv, &QTextEdit::redoAvailable, this, update);
    connect(rv, &TRichViewEdit::CurTextStyleChanged, this, update);
    connect(rv, &TRichViewEdit::CurParaStyleChanged, this, update);
    connect(rv, &TRichViewEdit::Changed, this, update);
    UpdateActions();
}

void tEditorCommandArea::SetReadOnlySafe(const char *name)
{
    if (QAction *action = Act(name))
        fReadOnlySafe.append(action);
}

void tEditorCommandArea::SetIcons(std::span<const tActionIcon> icons)
{
    for (const tActionIcon &icon : icons)
        SetActionIcon(Act(icon.Action), icon.Theme);
}

QAction *tEditorCommandArea::Act(const char *name) const
{
    const QString wanted = QString::fromLatin1(name);
    // A linear search by object name; a name that AddActions did not collect gives nullptr.
    for (QAction *action : fAreaActions)
        if (action->objectName() == wanted)
            return action;
    return nullptr;
}

TRichViewEdit *tEditorCommandArea::Editor() const
{
    TRichViewEdit *rv = Window().CardEditor();
    return rv && Window().CurrentCard() ? rv : nullptr;
}

TRichViewEdit *tEditorCommandArea::EditableEditor() const
{
    TRichViewEdit *rv = Editor();
    // Changes are refused by either the editor's own read-only flag or the window's read-only
    // mode.
    if (!rv || rv->isReadOnly() || Window().IsReadOnly())
        return nullptr;
    return rv;
}

void tEditorCommandArea::UpdateActions()
{
    // Check states are set here without triggering; guard against the signals that setting them sends.
    if (fUpdating)
        return;
    fUpdating = true;
    TRichViewEdit *rv = Editor();
    const bool editable = EditableEditor() != nullptr;
    for (QAction *action : std::as_const(fAreaActions))
        action->setEnabled(editable || (rv && fReadOnlySafe.contains(action)));
    UpdateState(rv, editable);
    fUpdating = false;
}
