#pragma once

#include <QList>
#include <QString>
#include <QStringView>

class TRVHunSpell;

// A word of a text to be checked: its position (0-based) and length in the text.
struct TSpellWord
{
    qsizetype Position = 0;
    qsizetype Length = 0;
    QString Word;

    bool operator==(const TSpellWord &) const = default;
};

// The words of a text in order. A word is a run of letters, marks and digits; an apostrophe
// (' or U+2019) or a hyphen between two such characters belongs to the word. Runs without any
// letter (numbers) are no words, nor is anything in a blank-separated chunk that looks like a
// web or mail address ("://", "www.", "@").
QList<TSpellWord> SplitSpellWords(QStringView text);

// The words of the text the checker rejects, in order.
QList<TSpellWord> FindMisspelledWords(const TRVHunSpell &speller, QStringView text);
