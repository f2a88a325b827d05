#pragma once

#include <QDialog>
#include <QHash>
#include <QString>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TRVHunSpell;
class TSpellCheckTarget;

// The spelling dialog of a full check, in the word processor's manner: the misspelt word (which
// the user may edit), the checker's suggestions, and Ignore Once, Ignore All, Add to Dictionary,
// Change, Change All and Close. A word changed with Change All is replaced wherever it comes up
// again during the check. When no misspelt word is left the user is told and the dialog closes.
class TRVSpellDialog : public QDialog
{
    Q_OBJECT

public:
    TRVSpellDialog(TRVHunSpell &speller, TSpellCheckTarget &target, QWidget *parent = nullptr);

    // Starts the check from the start of the text. False when nothing is misspelt (the
    // completion message was shown already and the dialog need not be shown).
    bool Start();

    QString CurrentWord() const { return fCurrentWord; }
    QStringList Suggestions() const;
    QLineEdit *WordEdit() const { return fWordEdit; }
    QListWidget *SuggestionList() const { return fSuggestions; }
    QPushButton *IgnoreOnceButton() const { return fIgnoreOnce; }
    QPushButton *IgnoreAllButton() const { return fIgnoreAll; }
    QPushButton *AddButton() const { return fAdd; }
    QPushButton *ChangeButton() const { return fChange; }
    QPushButton *ChangeAllButton() const { return fChangeAll; }
    // The note shown when the checker has no dictionary.
    QLabel *NoDictionaryLabel() const { return fNoDictionary; }

    static QString CompletionMessage();

private:
    bool Advance();
    void ShowWord(const QString &word);
    QString Replacement() const;
    void IgnoreOnce();
    void IgnoreAll();
    void AddToDictionary();
    void Change();
    void ChangeAll();
    void Complete();

    TRVHunSpell &fSpeller;
    TSpellCheckTarget &fTarget;
    QString fCurrentWord;
    QLineEdit *fWordEdit;
    QListWidget *fSuggestions;
    QPushButton *fIgnoreOnce;
    QPushButton *fIgnoreAll;
    QPushButton *fAdd;
    QPushButton *fChange;
    QPushButton *fChangeAll;
    QPushButton *fClose;
    QLabel *fNoDictionary;
    QHash<QString, QString> fChangeAllWords;
};

// The full check: the dialog over the target from its start, modal; only the completion message
// when nothing is misspelt.
void CheckSpelling(TRVHunSpell &speller, TSpellCheckTarget &target, QWidget *parent);
