/*
 * Underlines the words the checker rejects, as a syntax highlighter on the card editor's current
 * document. It moves to each new document the editor reports and marks each paragraph as Qt lays
 * it out.
 */
#include "app/main/areas/LiveSpelling.h"

#include "platform/richedit/SpellWords.h"
#include "platform/richedit/TRichViewEdit.h"

#include <QColor>
#include <QSignalBlocker>
#include <QTextDocument>

TLiveSpelling::TLiveSpelling(const TRVHunSpell &speller, TRichViewEdit *editor)
    : QSyntaxHighlighter(static_cast<QObject *>(editor))
    , fSpeller(speller)
{
    // The highlighter keeps its document in a guarded pointer, so the deleted one is simply dropped.
    connect(editor, &TRichViewEdit::DocumentReplaced, this, [this](QTextDocument *document) {
        setDocument(document);
        if (fActive)
            rehighlight();
    });
}

TLiveSpelling::~TLiveSpelling()
{
    // Signals are blocked only while the highlighter leaves the document, so the contents change
    // that taking its marks off reports never reaches the editor.
    if (QTextDocument *shown = document()) {
        const QSignalBlocker quiet(shown);
        setDocument(nullptr);
    }
}

QTextCharFormat TLiveSpelling::MisspelledFormat()
{
    QTextCharFormat format;
    format.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    format.setUnderlineColor(QColor(Qt::red));
    return format;
}

void TLiveSpelling::highlightBlock(const QString &text)
{
    // A stopped highlighter sets no formats, so a rehighlight clears the marks it made before.
    if (!fActive)
        return;
    const QTextCharFormat format = MisspelledFormat();
    for (const TSpellWord &word : FindMisspelledWords(fSpeller, text))
        setFormat(int(word.Position), int(word.Length), format);
}
