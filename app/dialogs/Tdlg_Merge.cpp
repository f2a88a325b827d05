/*
 * Builds the duplicated-card dialog in code and keeps its controls consistent: checking Rename
 * enables the new title and the group option and disables the four solutions; choosing Add as new
 * card enables the group option; checking that option enables the group name. The owner calls
 * SetDuplicate before running the dialog and reads the choices back through the getters
 * afterwards. Ok accepts; the dialog has no Cancel button of its own.
 */
#include "app/dialogs/Tdlg_Merge.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

Tdlg_Merge::Tdlg_Merge(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlg_Merge"));
    setWindowTitle(QStringLiteral("Duplicated cards"));

    auto *problem = new QGroupBox(QStringLiteral("Problem"), this);
    auto *problemLayout = new QHBoxLayout(problem);
    problemLayout->addWidget(new QLabel(QStringLiteral("Card with title"), problem));
    flbl_Title = new QLabel(problem);
    flbl_Title->setObjectName(QStringLiteral("lbl_Title"));
    // A title is the user's text, never markup.
    flbl_Title->setTextFormat(Qt::PlainText);
    // Bold and blue, so the title stands out between the two fixed labels.
    QFont bold = flbl_Title->font();
    bold.setBold(true);
    flbl_Title->setFont(bold);
    QPalette blue = flbl_Title->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    flbl_Title->setPalette(blue);
    problemLayout->addWidget(flbl_Title);
    problemLayout->addWidget(new QLabel(QStringLiteral("already exists"), problem));
    problemLayout->addStretch();

    auto *solution = new QGroupBox(QStringLiteral("Solution"), this);
    auto *solutionLayout = new QVBoxLayout(solution);

    auto *renameRow = new QHBoxLayout;
    fchb_Rename = new QCheckBox(QStringLiteral("Rename to"), solution);
    fchb_Rename->setObjectName(QStringLiteral("chb_Rename"));
    fe_Rename = new QLineEdit(solution);
    fe_Rename->setObjectName(QStringLiteral("e_Rename"));
    fe_Rename->setEnabled(false);
    renameRow->addWidget(fchb_Rename);
    renameRow->addWidget(fe_Rename, 1);
    solutionLayout->addLayout(renameRow);

    frgBox = new QGroupBox(solution);
    frgBox->setObjectName(QStringLiteral("rg"));
    auto *rgLayout = new QVBoxLayout(frgBox);
    frg = new QButtonGroup(this);
    // The buttons get ids 0 to 3 in this order, and Solution casts the checked id straight to
    // tSolution.
    const char *const items[] = {"Keep most recent", "Overwrite", "Skip", "Add as new card"};
    for (int i = 0; i < 4; ++i) {
        auto *button = new QRadioButton(QString::fromLatin1(items[i]), frgBox);
        button->setObjectName(QStringLiteral("rg_%1").arg(i));
        frg->addButton(button, i);
        rgLayout->addWidget(button);
    }
    // Keep most recent is checked from the start, so the dialog opens with a solution chosen.
    frg->button(KeepMostRecent)->setChecked(true);
    solutionLayout->addWidget(frgBox);

    auto *groupRow = new QHBoxLayout;
    fchb_AddToGroup = new QCheckBox(QStringLiteral("Add to Group"), solution);
    fchb_AddToGroup->setObjectName(QStringLiteral("chb_AddToGroup"));
    // The group option starts disabled; checking Rename or choosing Add as new card enables it.
    fchb_AddToGroup->setEnabled(false);
    // The group name box starts out filled in with a suggested name.
    fe_AddToGroup = new QLineEdit(QStringLiteral("Duplicated"), solution);
    fe_AddToGroup->setObjectName(QStringLiteral("e_AddToGroup"));
    fe_AddToGroup->setEnabled(false);
    groupRow->addWidget(fchb_AddToGroup);
    groupRow->addWidget(fe_AddToGroup, 1);
    solutionLayout->addLayout(groupRow);

    fchb_DoTheSame = new QCheckBox(QStringLiteral("Do the same with other duplicated cards"), this);
    fchb_DoTheSame->setObjectName(QStringLiteral("chb_DoTheSame"));

    fb_Ok = new QPushButton(QStringLiteral("Ok"), this);
    fb_Ok->setObjectName(QStringLiteral("b_Ok"));
    fb_Ok->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(fb_Ok);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(problem);
    layout->addWidget(solution);
    layout->addWidget(fchb_DoTheSame);
    layout->addLayout(buttons);
    // A fixed border: the dialog has the size its contents ask for.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // At least 360 pixels wide, even when the title is short.
    setMinimumWidth(360);

    connect(fchb_Rename, &QCheckBox::toggled, this, &Tdlg_Merge::chb_RenameClick);
    // idToggled fires for the button turned off as well as for the one turned on; reacting only to
    // checked runs rgClick once per change.
    connect(frg, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            rgClick();
    });
    connect(fchb_AddToGroup, &QCheckBox::toggled, this, &Tdlg_Merge::chb_AddToGroupClick);
    connect(fb_Ok, &QPushButton::clicked, this, &QDialog::accept);
}

void Tdlg_Merge::SetDuplicate(const QString &title)
{
    flbl_Title->setText(title);
    // Suggests the title with " 1" appended: "Notes" becomes "Notes 1".
    fe_Rename->setText(title + QStringLiteral(" 1"));
}

bool Tdlg_Merge::Rename() const
{
    return fchb_Rename->isChecked();
}

QString Tdlg_Merge::RenameTo() const
{
    return fe_Rename->text();
}

Tdlg_Merge::tSolution Tdlg_Merge::Solution() const
{
    // Clamped to 0..3, so -1, when no button is checked, reads as the first solution.
    return static_cast<tSolution>(qBound(0, frg->checkedId(), 3));
}

bool Tdlg_Merge::AddToGroup() const
{
    return fchb_AddToGroup->isChecked();
}

QString Tdlg_Merge::GroupTitle() const
{
    return fe_AddToGroup->text();
}

bool Tdlg_Merge::DoTheSame() const
{
    return fchb_DoTheSame->isChecked();
}

void Tdlg_Merge::chb_RenameClick()
{
    const bool rename = fchb_Rename->isChecked();
    fe_Rename->setEnabled(rename);
    fchb_AddToGroup->setEnabled(rename);
    // Rename and the four solutions exclude each other: the solution box is disabled while Rename
    // is checked.
    frgBox->setEnabled(!rename);
}

void Tdlg_Merge::rgClick()
{
    // Each solution choice sets the group option again: enabled for Add as new card, disabled for
    // the other three.
    fchb_AddToGroup->setEnabled(frg->checkedId() == AddAsNew);
}

void Tdlg_Merge::chb_AddToGroupClick()
{
    // The group name can be edited only while Add to Group is checked.
    fe_AddToGroup->setEnabled(fchb_AddToGroup->isChecked());
}
