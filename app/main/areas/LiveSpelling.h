#pragma once

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

class TRVHunSpell;
class TRichViewEdit;

// Live spelling: underlines the words the checker rejects while the card is edited. The marks are
// layout formats only, so they never reach the card's text, its undo history or its modified flag.
// It belongs to the editor, not to a document: the editor builds a new document for every card it shows,
// and the underliner moves over to it (DocumentReplaced). It is stopped rather than destroyed, because
// taking a highlighter off a document reports a change of the contents to the editor.
// Words are checked on the user-interface thread, paragraph by paragraph as the editor lays them
// out, so dictionaries can be replaced between two checks without any locking of ours.
class TLiveSpelling : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    TLiveSpelling(const TRVHunSpell &speller, TRichViewEdit *editor);
    // Goes with the editor: taking its marks off then must not reach the editor's owner, which is being
    // destroyed itself.
    ~TLiveSpelling() override;

    // Stopped, it marks nothing; the marks change on the next rehighlight.
    bool Active() const { return fActive; }
    void SetActive(bool active) { fActive = active; }

    // The format given to a misspelt word.
    static QTextCharFormat MisspelledFormat();

protected:
    void highlightBlock(const QString &text) override;

private:
    const TRVHunSpell &fSpeller;
    bool fActive = true;
};
