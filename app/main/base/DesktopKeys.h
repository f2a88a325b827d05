#pragma once

#include <QKeySequence>
#include <QList>

#include <span>

class QAction;
class tActionList;

// The desktop's usual keys for commands that have keys of their own already (or none): Ctrl+Q quits, Redo
// also answers Ctrl+Shift+Z, and so on. Each command keeps its own key first; a desktop key another command
// already has stays with that command.
struct tDesktopKey
{
    const char *Action;
    QKeySequence::StandardKey Standard; // QKeySequence::UnknownKey where the desktop has no standard key
    const char *Key;                    // the key every desktop gets, in portable text
};

std::span<const tDesktopKey> DesktopKeys();

// Adds the desktop keys to the actions: Key, then the standard key's bindings on this desktop, each where
// no other action has it, neither one of the list nor one of AlsoTaken (actions kept outside it).
void AddDesktopKeys(tActionList &actions, const QList<QAction *> &alsoTaken = {});
