/*
 * Builds the Insert Table dialog in code: two spin boxes for rows and columns, with OK and Cancel.
 * Choose shows it through PromptHook::ExecDialog, starting from the caller's size, and writes the
 * chosen size back only when the user accepts.
 */
#include "app/dialogs/Tf_InsertTable.h"

#include "platform/richview/RVTypes.h"
#include "platform/system/PromptHook.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

Tf_InsertTable::Tf_InsertTable(int rows, int columns, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("f_InsertTable"));
    setWindowTitle(QStringLiteral("Insert Table"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    // Within what the document model takes for one table.
    fse_Rows = new QSpinBox(this);
    fse_Rows->setObjectName(QStringLiteral("se_Rows"));
    fse_Rows->setRange(1, 500);
    // A starting size out of range is clamped rather than rejected: 0 rows becomes 1 and 800
    // becomes 500.
    fse_Rows->setValue(std::clamp(rows, 1, 500));
    fse_Columns = new QSpinBox(this);
    fse_Columns->setObjectName(QStringLiteral("se_Columns"));
    fse_Columns->setRange(1, 50);
    // Columns run from 1 to 50, so a request for 60 starts at 50.
    fse_Columns->setValue(std::clamp(columns, 1, 50));
    form->addRow(QStringLiteral("Number of &rows:"), fse_Rows);
    form->addRow(QStringLiteral("Number of &columns:"), fse_Columns);
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

int Tf_InsertTable::Rows() const
{
    return fse_Rows->value();
}

int Tf_InsertTable::Columns() const
{
    return fse_Columns->value();
}

bool Tf_InsertTable::Choose(QWidget *parent, int &rows, int &columns)
{
    Tf_InsertTable dialog(rows, columns, parent);
    // On Cancel, rows and columns keep the caller's values, even values that were out of range.
    if (PromptHook::ExecDialog(dialog) != QDialog::Accepted)
        return false;
    // The spin box ranges keep both results within their limits.
    rows = dialog.Rows();
    columns = dialog.Columns();
    return true;
}
