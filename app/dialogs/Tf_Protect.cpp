/*
 * Collects a new save password, entered twice, or a request to remove protection, and returns it
 * as plain values. OK and Unprotect store the answer in fProtection before closing. Ask reads it
 * only when the result code is Accepted or Unprotected.
 */
#include "app/dialogs/Tf_Protect.h"

#include "platform/system/PromptHook.h"
#include "ui_Tf_Protect.h"

#include <QMessageBox>
#include <QPushButton>

Tf_Protect::Tf_Protect(bool addEncrypt, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::Tf_Protect>())
    , fAddEncrypt(addEncrypt)
{
    ui->setupUi(this);
    connect(ui->OKBtn, &QPushButton::clicked, this, &Tf_Protect::OKBtnClick);
    connect(ui->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->b_Unprotect, &QPushButton::clicked, this, &Tf_Protect::b_UnprotectClick);
}

Tf_Protect::~Tf_Protect() = default;

tProtection Tf_Protect::Protection() const
{
    return fProtection;
}

std::optional<tProtection> Tf_Protect::Ask(QWidget *parent, bool addEncrypt)
{
    Tf_Protect dialog(addEncrypt, parent);
    const int result = PromptHook::ExecDialog(dialog);
    // Unprotected is a custom code passed to done(), so it is let through together with Accepted;
    // any other result counts as Cancel.
    if (result != QDialog::Accepted && result != Unprotected)
        return std::nullopt;
    return dialog.Protection();
}

QString Tf_Protect::MismatchMessage()
{
    return QStringLiteral("The passwords you typed do not match. Please type and confirm password again.");
}

void Tf_Protect::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Unprotect is offered only while the file is protected now.
    ui->b_Unprotect->setEnabled(fAddEncrypt);
}

void Tf_Protect::OKBtnClick()
{
    const QString password = ui->e_Password->text();
    if (password != ui->Confirm->text()) {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"), MismatchMessage(), QMessageBox::Ok,
                        this);
        PromptHook::ExecDialog(box);
        // Returning without accept keeps the dialog open, so both fields can be typed again.
        return;
    }
    // Two matching empty fields turn encryption off, giving the same {"", false} that Unprotect
    // gives.
    fProtection = {password, !password.isEmpty()};
    accept();
}

void Tf_Protect::b_UnprotectClick()
{
    ui->e_Password->clear();
    ui->Confirm->clear();
    fProtection = {};
    done(Unprotected);
}
