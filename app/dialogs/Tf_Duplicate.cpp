/*
 * Builds the dialog from its designer form and ties the form's own OK and Cancel buttons to accept
 * and reject.
 */
#include "app/dialogs/Tf_Duplicate.h"

#include "ui_Tf_Duplicate.h"

#include <QPushButton>

Tf_Duplicate::Tf_Duplicate(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::Tf_Duplicate>())
{
    ui->setupUi(this);
    connect(ui->OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

// Defined here, where Ui::Tf_Duplicate is a complete type, as the unique_ptr member needs in order
// to delete it.
Tf_Duplicate::~Tf_Duplicate() = default;
