/*
 * A syntax highlighter that underlines misspelled words with the red spelling squiggle, using the
 * speller it is given. It works block by block and marks words only while it is switched on.
 */
#include "app/main/LiveSpelling.h"

#include "platform/richedit/SpellWords.h"

#include <QColor>

TLiveSpelling::TLiveSpelling(const TRVHunSpell &speller, QTextDocument *document)
    : QSyntaxHighlighter(document)
    , fSpeller(speller)
{}

QTextCharFormat TLiveSpelling::MisspelledFormat()
{
    QTextCharFormat format;
    format.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    format.setUnderlineColor(QColor(Qt::red));
    return format;
}

// Qt calls this for each text block it re-highlights. When the highlighter is inactive it sets no
// format, so rehighlight() after switching off removes every underline.
void TLiveSpelling::highlightBlock(const QString &text)
{
    if (!fActive)
        return;
    const QTextCharFormat format = MisspelledFormat();
    for (const TSpellWord &word : FindMisspelledWords(fSpeller, text))
        setFormat(int(word.Position), int(word.Length), format);
}
