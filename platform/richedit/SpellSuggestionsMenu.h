#pragma once

#include <QString>

#include <functional>

class QMenu;
class TRVHunSpell;

// The spelling part of the editor's pop-up menu for a misspelt word: a separator, one item per
// suggestion in the checker's order (or the disabled item "(No Spelling Suggestions)"), a separator
// and "Add to Dictionary". A suggestion item hands its suggestion to replace exactly as the
// checker gave it (its caption only shows "&" doubled); "Add to Dictionary" calls add.
void AppendSpellingSuggestions(QMenu *menu, const TRVHunSpell &speller, const QString &word,
                               const std::function<void(const QString &suggestion)> &replace,
                               const std::function<void()> &add);
