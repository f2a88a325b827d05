#pragma once

#include "platform/richedit/TRichViewEdit.h"

#include <QString>

// The editor's Replace repeated from the caret (the selection's end) to the end of its document: every match
// that is Text exactly, letter case included, becomes Replacement in the style of the match's first
// character. One undo step, and the document reports its change once, after the last replacement, instead
// of after each one with the text half replaced. Returns how many were replaced (none in a read-only
// editor).
int ReplaceAllFromCaret(TRichViewEdit &edit, const QString &text, const QString &replacement,
                        const TRVSearchOptions &options);
