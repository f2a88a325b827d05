/*
 * Builds the group dialog in code: a name box, a description box, the default-group check box and
 * OK and Cancel. Typing in the name box is capped at a fixed length, which SetGroupName raises
 * just enough to show a longer name that is already stored.
 */
#include "app/dialogs/Tdlg_Group_Properties.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kGroupNameLength = 16;
}

Tdlg_Group_Properties::Tdlg_Group_Properties(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlg_Group_Properties"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    e_GroupName = new QLineEdit(this);
    e_GroupName->setObjectName(QStringLiteral("e_GroupName"));
    // New names can be typed up to 16 characters.
    e_GroupName->setMaxLength(kGroupNameLength);
    e_GroupDescription = new QLineEdit(this);
    e_GroupDescription->setObjectName(QStringLiteral("e_GroupDescription"));
    form->addRow(QStringLiteral("Group Name"), e_GroupName);
    form->addRow(QStringLiteral("Group Description"), e_GroupDescription);
    layout->addLayout(form);
    chb_DefaultGroup = new QCheckBox(QStringLiteral("Default Group"), this);
    chb_DefaultGroup->setObjectName(QStringLiteral("chb_DefaultGroup"));
    layout->addWidget(chb_DefaultGroup);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OKBtn"));
    ok->setDefault(true);
    QPushButton *cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    // The button box emits accepted for an AcceptRole button and rejected for a RejectRole one, so
    // OK and Cancel need no connections of their own.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void Tdlg_Group_Properties::SetGroupName(const QString &name)
{
    // The limit becomes the larger of 16 and the name's length, because setText cuts text to the
    // limit: a 20-character name raises it to 20, a 5-character name leaves it at 16.
    e_GroupName->setMaxLength(qMax(kGroupNameLength, static_cast<int>(name.size())));
    e_GroupName->setText(name);
}
