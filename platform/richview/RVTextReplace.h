#pragma once

#include <QString>
#include <QStringView>

#include <vector>

class TCustomRVData;
class TRVStyle;

// Replacing a text everywhere in a document without an editor, with the very results the editor's
// Replace gives when it is repeated from the start of each paragraph: the editor looks for the text
// in one paragraph at a time (letter case ignored unless MatchCase, a non-breaking space taken as a
// space, with WholeWord a match that touches a letter or digit is passed over) and replaces a match
// only when it is the text exactly, letter case included; the search goes on after the replacement,
// so a replacement is never searched again.
struct TRVReplaceRule
{
    QString Text;
    QString Replacement;
    bool MatchCase = false;
    bool WholeWord = false;
};

// Where Rule replaces in one paragraph's text (items other than text stand as U+FFFC, a line break
// inside the paragraph as U+2028): the start of each replaced match, ascending, each Text's length
// long. The text is searched as it stands after the earlier replacements.
std::vector<qsizetype> RVReplacedMatches(QStringView paragraph, const TRVReplaceRule &rule);

// Replaces in Data and in the cells of its tables, paragraph by paragraph; a match running over
// several text items is replaced in the item where it starts (the replacement takes that item's
// style) and cut from the others, and text items left empty or alike side by side are joined as
// the editor leaves them. A match over an item that is not text is left alone. Returns how many
// matches were replaced.
int RVReplaceText(TCustomRVData &data, const TRVStyle &style, const TRVReplaceRule &rule);
