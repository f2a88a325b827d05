/*
 * Builds the find or the replace dialog in code and passes its button clicks to the owner's
 * OnFind, OnReplace and OnReplaceAll handlers; the getters read the controls' current state. The
 * replacement field and the two replace buttons exist only for fkReplace and stay null otherwise,
 * so each method that touches them checks for null first. An opening that Qt did not report as
 * spontaneous calls OnShow and then focuses and selects the search text.
 */
#include "app/dialogs/TFindReplaceDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

TFindReplaceDialog::TFindReplaceDialog(tKind kind, QWidget *parent)
    : QDialog(parent)
    , fKind(kind)
{
    const bool replace = kind == fkReplace;
    setObjectName(replace ? QStringLiteral("dlg_Replace") : QStringLiteral("dlg_Find"));
    setWindowTitle(replace ? QStringLiteral("Replace") : QStringLiteral("Find"));
    // Not modal: the rest of the application keeps taking input while the dialog is shown.
    setModal(false);

    auto *fields = new QFormLayout;
    fe_FindText = new QLineEdit(this);
    fe_FindText->setObjectName(QStringLiteral("e_FindText"));
    // QFormLayout makes the label the field's buddy, so the & letter moves focus into the field.
    fields->addRow(QStringLiteral("Fi&nd what:"), fe_FindText);
    if (replace) {
        fe_ReplaceText = new QLineEdit(this);
        fe_ReplaceText->setObjectName(QStringLiteral("e_ReplaceText"));
        fields->addRow(QStringLiteral("Re&place with:"), fe_ReplaceText);
    }

    auto *checks = new QVBoxLayout;
    fchb_WholeWord = new QCheckBox(QStringLiteral("Match &whole word only"), this);
    fchb_WholeWord->setObjectName(QStringLiteral("chb_WholeWord"));
    fchb_MatchCase = new QCheckBox(QStringLiteral("Match &case"), this);
    fchb_MatchCase->setObjectName(QStringLiteral("chb_MatchCase"));
    checks->addWidget(fchb_WholeWord);
    checks->addWidget(fchb_MatchCase);

    auto *direction = new QGroupBox(QStringLiteral("Direction"), this);
    fgb_Direction = direction;
    auto *directionLayout = new QHBoxLayout(direction);
    frb_Up = new QRadioButton(QStringLiteral("&Up"), direction);
    frb_Down = new QRadioButton(QStringLiteral("&Down"), direction);
    // Down is the starting direction, the same one HideDirection forces.
    frb_Down->setChecked(true);
    directionLayout->addWidget(frb_Up);
    directionLayout->addWidget(frb_Down);
    auto *options = new QHBoxLayout;
    options->addLayout(checks);
    options->addWidget(direction);

    auto *buttons = new QDialogButtonBox(Qt::Vertical, this);
    fb_FindNext = buttons->addButton(QStringLiteral("&Find Next"), QDialogButtonBox::ActionRole);
    fb_FindNext->setObjectName(QStringLiteral("b_FindNext"));
    // As the default button, Find Next is clicked by Enter in a field.
    fb_FindNext->setDefault(true);
    if (replace) {
        fb_Replace = buttons->addButton(QStringLiteral("&Replace"), QDialogButtonBox::ActionRole);
        fb_Replace->setObjectName(QStringLiteral("b_Replace"));
        fb_ReplaceAll = buttons->addButton(QStringLiteral("Replace &All"), QDialogButtonBox::ActionRole);
        fb_ReplaceAll->setObjectName(QStringLiteral("b_ReplaceAll"));
    }
    QPushButton *cancel = buttons->addButton(QDialogButtonBox::Cancel);
    // reject hides the dialog; it is not deleted here, so the owner can show it again.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *left = new QVBoxLayout;
    left->addLayout(fields);
    left->addLayout(options);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addWidget(buttons);

    // The search buttons are enabled only while there is text to look for; fb_Replace is null in
    // the find dialog, and fb_ReplaceAll is made alongside it, so both are skipped together.
    const auto enableButtons = [this] {
        const bool any = !fe_FindText->text().isEmpty();
        fb_FindNext->setEnabled(any);
        if (fb_Replace) {
            fb_Replace->setEnabled(any);
            fb_ReplaceAll->setEnabled(any);
        }
    };
    connect(fe_FindText, &QLineEdit::textChanged, this, enableButtons);
    // Run once now, because the field starts empty and textChanged has not fired yet.
    enableButtons();
    // Each handler is read at click time, so it can be set after construction; while it is unset
    // the click does nothing.
    connect(fb_FindNext, &QPushButton::clicked, this, [this] {
        if (OnFind)
            OnFind();
    });
    if (replace) {
        connect(fb_Replace, &QPushButton::clicked, this, [this] {
            if (OnReplace)
                OnReplace();
        });
        connect(fb_ReplaceAll, &QPushButton::clicked, this, [this] {
            if (OnReplaceAll)
                OnReplaceAll();
        });
    }
}

QString TFindReplaceDialog::FindText() const
{
    return fe_FindText->text();
}

void TFindReplaceDialog::SetFindText(const QString &text)
{
    fe_FindText->setText(text);
}

QString TFindReplaceDialog::ReplaceText() const
{
    // The find dialog has no replacement field and returns an empty string.
    return fe_ReplaceText ? fe_ReplaceText->text() : QString();
}

void TFindReplaceDialog::SetReplaceText(const QString &text)
{
    if (fe_ReplaceText)
        fe_ReplaceText->setText(text);
}

bool TFindReplaceDialog::MatchCase() const
{
    return fchb_MatchCase->isChecked();
}

void TFindReplaceDialog::SetMatchCase(bool value)
{
    fchb_MatchCase->setChecked(value);
}

bool TFindReplaceDialog::WholeWord() const
{
    return fchb_WholeWord->isChecked();
}

void TFindReplaceDialog::SetWholeWord(bool value)
{
    fchb_WholeWord->setChecked(value);
}

bool TFindReplaceDialog::Down() const
{
    return frb_Down->isChecked();
}

void TFindReplaceDialog::HideDirection()
{
    // Forcing Down before hiding keeps Down() true once the choice can no longer be seen.
    frb_Down->setChecked(true);
    fgb_Direction->setVisible(false);
}

void TFindReplaceDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Coming back from being minimised is not an opening.
    if (event->spontaneous())
        return;
    if (OnShow)
        OnShow();
    // Focus and selection come after OnShow, so text the owner set there, such as through
    // SetFindText, is selected and typing replaces it.
    fe_FindText->setFocus();
    fe_FindText->selectAll();
}
