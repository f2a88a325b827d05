/*
 * Loads the warning's layout and closes as accepted on OK; callers reach its controls through
 * Form.
 */
#include "app/dialogs/Tf_Warning.h"

#include "ui_Tf_Warning.h"

#include <QPushButton>

Tf_Warning::Tf_Warning(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::Tf_Warning>())
{
    ui->setupUi(this);
    connect(ui->OKBtn, &QPushButton::clicked, this, &QDialog::accept);
}

Tf_Warning::~Tf_Warning() = default;
