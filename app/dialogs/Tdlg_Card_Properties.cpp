/*
 * Sets up the designer form and wires OK to accept and Cancel to reject; the destructor is defined
 * here, where the form's type is complete for unique_ptr.
 */
#include "app/dialogs/Tdlg_Card_Properties.h"

#include "ui_Tdlg_Card_Properties.h"

#include <QPushButton>

Tdlg_Card_Properties::Tdlg_Card_Properties(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::Tdlg_Card_Properties>())
{
    ui->setupUi(this);
    connect(ui->OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

Tdlg_Card_Properties::~Tdlg_Card_Properties() = default;
