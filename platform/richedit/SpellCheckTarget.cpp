/*
 * Walks a QTextEdit's document block by block from fPosition, splits each block's text into words
 * and selects the first word the speller rejects. fPosition marks where the next search begins.
 * fCurrentStart and fCurrentLength mark the word last found, which ReplaceCurrent swaps for new
 * text. Restart resets all three.
 */
#include "platform/richedit/SpellCheckTarget.h"

#include "platform/richedit/RVHunSpell.h"
#include "platform/richedit/SpellWords.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

TTextEditSpellTarget::TTextEditSpellTarget(QTextEdit *editor)
    : fEditor(editor)
{}

void TTextEditSpellTarget::Restart()
{
    fPosition = 0;
    fCurrentStart = -1;
    fCurrentLength = 0;
}

bool TTextEditSpellTarget::FindNext(const TRVHunSpell &speller, QString *word)
{
    QTextDocument *document = fEditor->document();
    // The search resumes in the block that holds fPosition; words that start before it in that
    // block are skipped below.
    for (QTextBlock block = document->findBlock(fPosition); block.isValid(); block = block.next()) {
        const int blockStart = block.position();
        for (const TSpellWord &candidate : SplitSpellWords(block.text())) {
            const int start = blockStart + int(candidate.Position);
            if (start < fPosition || speller.Spell(candidate.Word))
                continue;
            fCurrentStart = start;
            fCurrentLength = int(candidate.Length);
            // The next search starts right after the word; for example, a word at 10 with length 3
            // gives 13.
            fPosition = start + fCurrentLength;
            QTextCursor cursor(document);
            cursor.setPosition(start);
            cursor.setPosition(fPosition, QTextCursor::KeepAnchor);
            fEditor->setTextCursor(cursor);
            fEditor->ensureCursorVisible();
            if (word)
                *word = candidate.Word;
            return true;
        }
    }
    // With no word found, nothing is current, so a following ReplaceCurrent does nothing.
    fCurrentStart = -1;
    fCurrentLength = 0;
    fPosition = document->characterCount();
    return false;
}

void TTextEditSpellTarget::ReplaceCurrent(const QString &text)
{
    if (fCurrentStart < 0)
        return;
    QTextCursor cursor(fEditor->document());
    // A cursor's char format is that of the character before it, so placing it one past the start
    // takes the format of the word's first letter.
    cursor.setPosition(fCurrentStart + 1);
    const QTextCharFormat format = cursor.charFormat();
    cursor.setPosition(fCurrentStart);
    cursor.setPosition(fCurrentStart + fCurrentLength, QTextCursor::KeepAnchor);
    cursor.insertText(text, format);
    fEditor->setTextCursor(cursor);
    // The search resumes after the new text, and the length follows it so that a second
    // ReplaceCurrent swaps the new text. For example, "teh" at 10 replaced by "the" gives a
    // position of 13.
    fPosition = fCurrentStart + int(text.size());
    fCurrentLength = int(text.size());
}
