#include "platform/richedit/RVEditReplace.h"

#include <QTextCursor>
#include <QTextDocument>

int ReplaceAllFromCaret(TRichViewEdit &edit, const QString &text, const QString &replacement,
                        const TRVSearchOptions &options)
{
    if (edit.isReadOnly() || text.isEmpty())
        return 0;
    QTextDocument::FindFlags flags;
    if (options.MatchCase)
        flags |= QTextDocument::FindCaseSensitively;
    if (options.WholeWord)
        flags |= QTextDocument::FindWholeWords;
    QTextDocument *doc = edit.document();
    int replaced = 0;
    int position = edit.textCursor().selectionEnd();
    QTextCursor block(doc);
    block.beginEditBlock();
    for (;;) {
        QTextCursor found = doc->find(text, position, flags);
        if (found.isNull())
            break;
        // As the single Replace compares the selected text: letter case included, and never over a
        // paragraph's or a line's end.
        const QString selected = found.selectedText();
        if (selected != text || selected.contains(QChar::ParagraphSeparator) ||
            selected.contains(QChar::LineSeparator) || selected.contains(QChar::ObjectReplacementCharacter)) {
            position = found.selectionEnd();
            continue;
        }
        // The style of the match's first character: a cursor standing after it reports it.
        QTextCursor first(doc);
        first.setPosition(found.selectionStart() + 1);
        found.insertText(replacement, first.charFormat());
        position = found.position();
        ++replaced;
    }
    block.endEditBlock();
    if (replaced > 0) {
        QTextCursor caret = edit.textCursor();
        caret.setPosition(position);
        edit.setTextCursor(caret);
    }
    return replaced;
}
