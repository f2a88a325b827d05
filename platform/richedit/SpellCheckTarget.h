#pragma once

#include <QString>

class QTextEdit;
class TRVHunSpell;

// The text a spelling check walks through: the spelling dialog asks for the next misspelt word and
// has it replaced. The editor glue may supply its own target where replacing needs more than a
// text cursor.
class TSpellCheckTarget
{
public:
    virtual ~TSpellCheckTarget() = default;

    // Goes back to the start of the text.
    virtual void Restart() = 0;
    // Finds the next word the checker rejects after the last one found (or from the start), shows
    // it selected and gives it; false when no misspelt word is left.
    virtual bool FindNext(const TRVHunSpell &speller, QString *word) = 0;
    // Replaces the word last found; the search goes on after the replacement.
    virtual void ReplaceCurrent(const QString &text) = 0;
};

// A spelling check over the document of a QTextEdit, paragraph by paragraph (table cells
// included, in document order). A replacement takes the character format of the word it replaces.
class TTextEditSpellTarget : public TSpellCheckTarget
{
public:
    explicit TTextEditSpellTarget(QTextEdit *editor);

    void Restart() override;
    bool FindNext(const TRVHunSpell &speller, QString *word) override;
    void ReplaceCurrent(const QString &text) override;

private:
    QTextEdit *fEditor;
    int fPosition = 0;
    int fCurrentStart = -1;
    int fCurrentLength = 0;
};
