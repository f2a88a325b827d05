#pragma once

#include "app/main/base/ActionIcons.h"
#include "app/main/base/ActionTable.h"
#include "app/main/base/CommandArea.h"

#include <QList>

#include <span>

class QAction;
class TRichViewEdit;

// The base of the editor's command areas (text, paragraph, insert, table, clipboard). Their actions act on
// the card editor, are enabled only while it shows a card that may be changed (no read-only mode, no
// locked or damaged card), and follow the caret and the selection through the editor's signals. Their
// shortcuts work while the editor has the focus, so that Ctrl+B in the card list makes nothing bold.
class tEditorCommandArea : public tCommandArea
{
    Q_OBJECT

public:
    using tCommandArea::tCommandArea;

    void Create() override;
    void UpdateActions() override;

protected:
    template <class Owner>
    void AddActions(tActionList &actions, std::span<const tActionDefFor<Owner>> table, Owner *owner)
    {
        actions.AddTable(table, owner);
        for (const tActionDefFor<Owner> &def : table)
            fAreaActions.append(actions.Find(QString::fromLatin1(def.Name)));
    }
    // Actions that stay usable in read-only mode (they change nothing in the file).
    void SetReadOnlySafe(const char *name);
    void SetIcons(std::span<const tActionIcon> icons);
    QAction *Act(const char *name) const;

    // The card editor while a card is shown, nullptr otherwise.
    TRichViewEdit *Editor() const;
    // The card editor while the shown card may be changed, nullptr otherwise. Every changing command asks
    // this first, so that a command reached some other way than its (disabled) action still refuses.
    TRichViewEdit *EditableEditor() const;

    // Enabled states beyond "the card may be changed" and the check states, after UpdateActions has
    // enabled every action exactly when Editable is true (read-only-safe ones when a card is shown).
    virtual void UpdateState(TRichViewEdit *editor, bool editable)
    {
        (void)editor;
        (void)editable;
    }

private:
    QList<QAction *> fAreaActions;
    QList<QAction *> fReadOnlySafe;
    bool fUpdating = false;
};
