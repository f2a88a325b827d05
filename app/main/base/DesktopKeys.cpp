/*
 * Pairs commands with the desktop's usual keys and adds those keys to the window's actions. It
 * first collects every key already in use, so that no desktop key moves from one action to
 * another.
 */
#include "app/main/base/DesktopKeys.h"

#include "app/main/base/ActionTable.h"

#include <QAction>
#include <QHash>

std::span<const tDesktopKey> DesktopKeys()
{
    static const tDesktopKey keys[] = {
        {"ac_File_Exit", QKeySequence::Quit, "Ctrl+Q"},
        {"rvActionRedo", QKeySequence::Redo, "Ctrl+Shift+Z"},
        {"ac_File_SaveAs", QKeySequence::SaveAs, "Ctrl+Shift+S"},
        {"ac_Bookmark_Back", QKeySequence::Back, "Alt+Left"},
        {"ac_Edit_FindNext", QKeySequence::FindNext, "F3"},
        {"ac_Help_Contents", QKeySequence::HelpContents, "F1"},
    };
    return keys;
}

void AddDesktopKeys(tActionList &actions, const QList<QAction *> &alsoTaken)
{
    // The keys the commands' own tables give; a desktop key never takes one of them away.
    QHash<QKeySequence, QAction *> taken;
    // Actions kept outside the list count too, so a key they hold is never given away.
    QList<QAction *> all = alsoTaken;
    for (const QString &name : actions.Names())
        all.append(actions.Find(name));
    for (QAction *action : std::as_const(all)) {
        for (const QKeySequence &key : action->shortcuts())
            taken.insert(key, action);
    }
    for (const tDesktopKey &desktop : DesktopKeys()) {
        QAction *action = actions.Find(QString::fromLatin1(desktop.Action));
        if (!action)
            continue;
        QList<QKeySequence> keys = action->shortcuts();
        QList<QKeySequence> wanted{
            QKeySequence(QString::fromLatin1(desktop.Key), QKeySequence::PortableText)};
        if (desktop.Standard != QKeySequence::UnknownKey)
            wanted += QKeySequence::keyBindings(desktop.Standard);
        for (const QKeySequence &key : std::as_const(wanted)) {
            // A key nobody holds defaults to this action and passes. A key already on this action,
            // or held by another action, is skipped.
            if (key.isEmpty() || keys.contains(key) || taken.value(key, action) != action)
                continue;
            // Appended after the action's own keys, so its first key stays its primary one.
            keys.append(key);
            // Marked taken so that a later row cannot claim the same key.
            taken.insert(key, action);
        }
        action->setShortcuts(keys);
    }
}
