/*
 * Drives a modal spelling check over a TSpellCheckTarget. Start resets the target and the Change
 * All table, then moves to the first word the speller rejects. Each button then acts on
 * fCurrentWord and ends in IgnoreOnce, which advances to the next word. Advance quietly replaces
 * words that Change All has mapped and shows the first unmapped one with its suggestions. When the
 * target runs out, Complete shows the completion message and accepts the dialog. The dialog never
 * edits text itself; every replacement goes through the target's ReplaceCurrent.
 */
#include "platform/richedit/RVSpellDialog.h"

#include "platform/richedit/RVHunSpell.h"
#include "platform/richedit/SpellCheckTarget.h"
#include "platform/system/QORdialogs.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TRVSpellDialog::TRVSpellDialog(TRVHunSpell &speller, TSpellCheckTarget &target, QWidget *parent)
    : QDialog(parent)
    , fSpeller(speller)
    , fTarget(target)
    , fWordEdit(new QLineEdit(this))
    , fSuggestions(new QListWidget(this))
    , fIgnoreOnce(new QPushButton(QStringLiteral("&Ignore Once"), this))
    , fIgnoreAll(new QPushButton(QStringLiteral("I&gnore All"), this))
    , fAdd(new QPushButton(QStringLiteral("&Add to Dictionary"), this))
    , fChange(new QPushButton(QStringLiteral("&Change"), this))
    , fChangeAll(new QPushButton(QStringLiteral("Change A&ll"), this))
    , fClose(new QPushButton(QStringLiteral("Close"), this))
{
    setWindowTitle(QStringLiteral("Spelling"));
    auto *notInDictionary = new QLabel(QStringLiteral("&Not in Dictionary:"), this);
    notInDictionary->setBuddy(fWordEdit);
    auto *suggestions = new QLabel(QStringLiteral("Suggestio&ns:"), this);
    suggestions->setBuddy(fSuggestions);

    auto *buttons = new QVBoxLayout;
    // Auto-default is turned off on every button so that Enter presses only the default Change
    // button, not whichever button has focus.
    for (QPushButton *button : {fIgnoreOnce, fIgnoreAll, fAdd, fChange, fChangeAll, fClose}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    fChange->setDefault(true);

    // Without a dictionary every word is "not in dictionary"; the dialog says why, instead of looking like
    // a check that found everything wrong.
    fNoDictionary = new QLabel(QStringLiteral("No dictionary is in use, so every word is reported. Choose "
                                              "dictionaries in the Options, under Proofing."),
                               this);
    fNoDictionary->setObjectName(QStringLiteral("lbl_NoDictionary"));
    fNoDictionary->setWordWrap(true);
    fNoDictionary->setVisible(fSpeller.DictionaryCount() == 0);

    auto *layout = new QGridLayout(this);
    // The note sits in row 4, below the suggestion list, spanning both columns; its grid cell, not
    // the order it was added, sets its place.
    layout->addWidget(fNoDictionary, 4, 0, 1, 2);
    layout->addWidget(notInDictionary, 0, 0);
    layout->addWidget(fWordEdit, 1, 0);
    layout->addWidget(suggestions, 2, 0);
    layout->addWidget(fSuggestions, 3, 0);
    // The button column sits beside the edit and the list, spanning rows 1 to 3.
    layout->addLayout(buttons, 1, 1, 3, 1);

    connect(fIgnoreOnce, &QPushButton::clicked, this, &TRVSpellDialog::IgnoreOnce);
    connect(fIgnoreAll, &QPushButton::clicked, this, &TRVSpellDialog::IgnoreAll);
    connect(fAdd, &QPushButton::clicked, this, &TRVSpellDialog::AddToDictionary);
    connect(fChange, &QPushButton::clicked, this, &TRVSpellDialog::Change);
    connect(fChangeAll, &QPushButton::clicked, this, &TRVSpellDialog::ChangeAll);
    connect(fClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(fSuggestions, &QListWidget::itemDoubleClicked, this, &TRVSpellDialog::Change);
    // Choosing a suggestion copies it into the edit, so Replacement then sees it as typed text. An
    // empty text, as when the list is cleared, leaves the edit alone.
    connect(fSuggestions, &QListWidget::currentTextChanged, this, [this](const QString &text) {
        if (!text.isEmpty())
            fWordEdit->setText(text);
    });
}

QString TRVSpellDialog::CompletionMessage()
{
    return QStringLiteral("The spelling check is complete.");
}

bool TRVSpellDialog::Start()
{
    // Every check starts over: the target goes back to its start, and Change All choices from an
    // earlier run are forgotten.
    fTarget.Restart();
    fChangeAllWords.clear();
    if (Advance())
        return true;
    // With nothing misspelt, the message is shown and the dialog accepted even though it was never
    // executed.
    Complete();
    return false;
}

QStringList TRVSpellDialog::Suggestions() const
{
    QStringList result;
    for (int i = 0; i < fSuggestions->count(); ++i)
        result << fSuggestions->item(i)->text();
    return result;
}

bool TRVSpellDialog::Advance()
{
    QString word;
    // A word already in the Change All table is replaced without being shown, and the search goes
    // on after it. For example, after Change All of "teh" to "the", each later "teh" is changed
    // here. The match is exact, so "Teh" would still be shown.
    while (fTarget.FindNext(fSpeller, &word)) {
        const auto change = fChangeAllWords.constFind(word);
        if (change == fChangeAllWords.cend()) {
            ShowWord(word);
            return true;
        }
        fTarget.ReplaceCurrent(change.value());
    }
    // No word is left, so CurrentWord reports none.
    fCurrentWord.clear();
    return false;
}

void TRVSpellDialog::ShowWord(const QString &word)
{
    fCurrentWord = word;
    fSuggestions->clear();
    const QStringList suggestions = fSpeller.Suggest(word);
    fSuggestions->addItems(suggestions);
    // Showing the word last keeps the list's selection from overwriting it.
    fWordEdit->setText(word);
    if (!suggestions.isEmpty()) {
        // Signals are blocked so that row 0 becomes current without currentTextChanged copying
        // that suggestion into the edit.
        fSuggestions->blockSignals(true);
        fSuggestions->setCurrentRow(0);
        fSuggestions->blockSignals(false);
    }
    // The whole word is selected so that typing replaces it.
    fWordEdit->selectAll();
}

QString TRVSpellDialog::Replacement() const
{
    // The edit wins when it differs from the misspelt word. Otherwise the current suggestion is
    // used, empty when there is none. For example, with "teh", suggestions ["the", "tech"] and the
    // edit untouched, the result is "the".
    const QString typed = fWordEdit->text();
    if (typed != fCurrentWord)
        return typed;
    const QListWidgetItem *item = fSuggestions->currentItem();
    return item ? item->text() : QString();
}

void TRVSpellDialog::IgnoreOnce()
{
    // The common tail of every action: move to the next word, or finish the check.
    if (!Advance())
        Complete();
}

void TRVSpellDialog::IgnoreAll()
{
    // The word is handed to the speller before moving on; which later words the speller then
    // accepts is up to the speller.
    fSpeller.IgnoreAll(fCurrentWord);
    IgnoreOnce();
}

void TRVSpellDialog::AddToDictionary()
{
    fSpeller.AddToDictionary(fCurrentWord);
    IgnoreOnce();
}

void TRVSpellDialog::Change()
{
    const QString replacement = Replacement();
    // An empty or unchanged replacement edits nothing but still moves on, so it acts as Ignore
    // Once.
    if (!replacement.isEmpty() && replacement != fCurrentWord)
        fTarget.ReplaceCurrent(replacement);
    IgnoreOnce();
}

void TRVSpellDialog::ChangeAll()
{
    const QString replacement = Replacement();
    if (!replacement.isEmpty() && replacement != fCurrentWord) {
        // The mapping is keyed by the word exactly as found and is applied by Advance to later
        // occurrences.
        fChangeAllWords.insert(fCurrentWord, replacement);
        fTarget.ReplaceCurrent(replacement);
    }
    IgnoreOnce();
}

void TRVSpellDialog::Complete()
{
    // The message comes before accept; this also runs from Start, before the dialog is ever
    // executed.
    ShowInformation(CompletionMessage());
    accept();
}

void CheckSpelling(TRVHunSpell &speller, TSpellCheckTarget &target, QWidget *parent)
{
    TRVSpellDialog dialog(speller, target, parent);
    // The dialog is executed only when Start left a word to show.
    if (dialog.Start())
        dialog.exec();
}
