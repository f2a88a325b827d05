/*
 * Builds the hyperlink dialog in code: two line edits for the shown text and the address, OK and
 * Cancel, and a Remove Link button only when an existing link is being edited. OK is greyed while
 * either field is blank after trimming, and this is rechecked on every keystroke. Edit runs the
 * dialog through PromptHook::ExecDialog and turns its outcome into Cancelled, Removed or Applied.
 * It writes the caller's text and target back only for Applied.
 */
#include "app/dialogs/Tf_Hyperlink.h"

#include "platform/system/PromptHook.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tf_Hyperlink::Tf_Hyperlink(const QString &text, const QString &target, bool existing, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("f_Hyperlink"));
    setWindowTitle(QStringLiteral("Hyperlink"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    fe_Text = new QLineEdit(text, this);
    fe_Text->setObjectName(QStringLiteral("e_Text"));
    fe_Target = new QLineEdit(target, this);
    fe_Target->setObjectName(QStringLiteral("e_Target"));
    fe_Target->setPlaceholderText(QStringLiteral("https://, mailto:, card:, phone:"));
    form->addRow(QStringLiteral("&Text:"), fe_Text);
    form->addRow(QStringLiteral("&Address:"), fe_Target);
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    fb_OK = buttons->button(QDialogButtonBox::Ok);
    if (existing) {
        QPushButton *remove =
            buttons->addButton(QStringLiteral("&Remove Link"), QDialogButtonBox::DestructiveRole);
        remove->setObjectName(QStringLiteral("b_Remove"));
        // Remove accepts the dialog just like OK does, so Edit must test fRemoved before it reads
        // the fields; the fields are ignored once a link is removed.
        connect(remove, &QPushButton::clicked, this, [this] {
            fRemoved = true;
            accept();
        });
    }
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(fe_Text, &QLineEdit::textChanged, this, &Tf_Hyperlink::UpdateOk);
    connect(fe_Target, &QLineEdit::textChanged, this, &Tf_Hyperlink::UpdateOk);
    // Run once so that OK starts greyed when an initial value is blank, for example a new link
    // that has no text yet.
    UpdateOk();
    (text.isEmpty() ? fe_Text : fe_Target)->setFocus();
}

void Tf_Hyperlink::UpdateOk()
{
    fb_OK->setEnabled(!fe_Text->text().trimmed().isEmpty() && !fe_Target->text().trimmed().isEmpty());
}

QString Tf_Hyperlink::Text() const
{
    return fe_Text->text();
}

QString Tf_Hyperlink::Target() const
{
    // The address is trimmed but the shown text is not, so spaces in the text are kept as typed.
    return fe_Target->text().trimmed();
}

Tf_Hyperlink::tResult Tf_Hyperlink::Edit(QWidget *parent, QString &text, QString &target, bool existing)
{
    Tf_Hyperlink dialog(text, target, existing, parent);
    if (PromptHook::ExecDialog(dialog) != QDialog::Accepted)
        return Cancelled;
    // Checked first, because Removed also arrives as Accepted.
    if (dialog.fRemoved)
        return Removed;
    // OK with an empty field is not offered; an answer that left one empty changes nothing.
    if (dialog.Text().trimmed().isEmpty() || dialog.Target().isEmpty())
        return Cancelled;
    text = dialog.Text();
    target = dialog.Target();
    return Applied;
}
