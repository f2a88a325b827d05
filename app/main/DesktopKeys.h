#pragma once

#include <QKeySequence>

#include <span>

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
// no other action has it.
void AddDesktopKeys(tActionList &actions);
