#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

// The find dialog and the replace dialog: a search text, Match case, Whole word and the direction,
// and for replacing the replacement with Replace and Replace All. The dialog stays open beside the
// window; its buttons call the owner's handlers.
class TFindReplaceDialog : public QDialog
{
    Q_OBJECT

public:
    enum tKind { fkFind, fkReplace };

    TFindReplaceDialog(tKind kind, QWidget *parent = nullptr);

    tKind Kind() const { return fKind; }
    QString FindText() const;
    void SetFindText(const QString &text);
    QString ReplaceText() const;
    void SetReplaceText(const QString &text);
    bool MatchCase() const;
    void SetMatchCase(bool value);
    bool WholeWord() const;
    void SetWholeWord(bool value);
    bool Down() const;
    // Hides the direction choice (the find dialog searches downward only).
    void HideDirection();

    QPushButton *FindNextButton() const { return fb_FindNext; }
    QPushButton *ReplaceButton() const { return fb_Replace; }
    QPushButton *ReplaceAllButton() const { return fb_ReplaceAll; }

    std::function<void()> OnShow;
    std::function<void()> OnFind;
    std::function<void()> OnReplace;
    std::function<void()> OnReplaceAll;

protected:
    void showEvent(QShowEvent *event) override;

private:
    tKind fKind;
    QLineEdit *fe_FindText = nullptr;
    QLineEdit *fe_ReplaceText = nullptr;
    QCheckBox *fchb_MatchCase = nullptr;
    QCheckBox *fchb_WholeWord = nullptr;
    QWidget *fgb_Direction = nullptr;
    QRadioButton *frb_Up = nullptr;
    QRadioButton *frb_Down = nullptr;
    QPushButton *fb_FindNext = nullptr;
    QPushButton *fb_Replace = nullptr;
    QPushButton *fb_ReplaceAll = nullptr;
};
