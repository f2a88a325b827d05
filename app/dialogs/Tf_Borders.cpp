/*
 * Edits a tBorderValues: the style combo's row number is the TRVBorderStyle value, the width sits
 * in a 1–20 spin box, and four check boxes mark the sides. The colour lives in fColor, changes
 * only through the colour chooser, and is mirrored on the button's text by ShowColor. Values()
 * reads everything back, and Edit runs the dialog through PromptHook and overwrites the caller's
 * values only when it is accepted.
 */
#include "app/dialogs/Tf_Borders.h"

#include "app/dialogs/Tf_OptionsChoosers.h"
#include "app/dialogs/Tf_OptionsColorBox.h"
#include "platform/system/PromptHook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

Tf_Borders::Tf_Borders(const QString &caption, const tBorderValues &values, QWidget *parent)
    : QDialog(parent)
    , fColor(values.Color)
{
    setObjectName(QStringLiteral("f_Borders"));
    setWindowTitle(caption);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    fcb_Style = new QComboBox(this);
    fcb_Style->setObjectName(QStringLiteral("cb_Style"));
    // In the order of TRVBorderStyle.
    fcb_Style->addItems({QStringLiteral("None"), QStringLiteral("Single"), QStringLiteral("Double"),
                         QStringLiteral("Triple"), QStringLiteral("Thick inside"),
                         QStringLiteral("Thick outside")});
    fcb_Style->setCurrentIndex(int(values.Style));
    fse_Width = new QSpinBox(this);
    fse_Width->setObjectName(QStringLiteral("se_Width"));
    fse_Width->setRange(1, 20);
    // A width outside the spin box's range is pulled in first, so 0 shows as 1 and 35 as 20.
    fse_Width->setValue(std::clamp(values.Width, 1, 20));
    fb_Color = new QPushButton(this);
    fb_Color->setObjectName(QStringLiteral("b_Color"));
    // fColor changes only when the chooser returns true; a cancelled choice leaves both the colour
    // and the button text as they were.
    connect(fb_Color, &QPushButton::clicked, this, [this] {
        if (ChooseColor(this, fColor))
            ShowColor();
    });
    // Gives the button its first text before the dialog is shown.
    ShowColor();
    form->addRow(QStringLiteral("&Style:"), fcb_Style);
    form->addRow(QStringLiteral("&Width:"), fse_Width);
    form->addRow(QStringLiteral("&Color:"), fb_Color);
    layout->addLayout(form);

    auto *sides = new QGroupBox(QStringLiteral("Sides"), this);
    auto *grid = new QGridLayout(sides);
    // Each side box is parented to the Sides group and starts checked as the incoming values say.
    const auto side = [sides](const char *name, const QString &text, bool on) {
        auto *box = new QCheckBox(text, sides);
        box->setObjectName(QString::fromLatin1(name));
        box->setChecked(on);
        return box;
    };
    fchb_Top = side("chb_Top", QStringLiteral("&Top"), values.Sides.Top);
    fchb_Left = side("chb_Left", QStringLiteral("&Left"), values.Sides.Left);
    fchb_Right = side("chb_Right", QStringLiteral("&Right"), values.Sides.Right);
    fchb_Bottom = side("chb_Bottom", QStringLiteral("&Bottom"), values.Sides.Bottom);
    // The boxes sit around an empty centre cell of a 3 by 3 grid, each on the side of the square
    // it names.
    grid->addWidget(fchb_Top, 0, 1);
    grid->addWidget(fchb_Left, 1, 0);
    grid->addWidget(fchb_Right, 1, 2);
    grid->addWidget(fchb_Bottom, 2, 1);
    layout->addWidget(sides);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void Tf_Borders::ShowColor()
{
    // A colour that converts to no valid QColor is labelled "Automatic"; any other is labelled
    // with its #rrggbb name.
    const QColor color = TColorToQColor(fColor);
    fb_Color->setText(color.isValid() ? color.name() : QStringLiteral("Automatic"));
}

tBorderValues Tf_Borders::Values() const
{
    tBorderValues v;
    // The clamp turns the -1 of a combo with no current row into rvbNone and caps the index at
    // rvbThickOutside.
    v.Style = TRVBorderStyle(std::clamp(fcb_Style->currentIndex(), 0, int(rvbThickOutside)));
    v.Width = fse_Width->value();
    v.Color = fColor;
    // The boxes are passed as left, top, right, bottom, so this order has to match the member
    // order of TRVBooleanRect.
    v.Sides = TRVBooleanRect{fchb_Left->isChecked(), fchb_Top->isChecked(), fchb_Right->isChecked(),
                             fchb_Bottom->isChecked()};
    return v;
}

bool Tf_Borders::Edit(QWidget *parent, const QString &caption, tBorderValues &values)
{
    // values is read for the dialog's start and written only after acceptance, so a cancel leaves
    // it exactly as passed.
    Tf_Borders dialog(caption, values, parent);
    if (PromptHook::ExecDialog(dialog) != QDialog::Accepted)
        return false;
    values = dialog.Values();
    return true;
}
