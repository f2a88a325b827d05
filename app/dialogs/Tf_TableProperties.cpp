/*
 * Builds the table properties form in code from a tTableValues and gives back a fresh tTableValues
 * on OK. The spin boxes hold the numbers. The two colours live in fColor and fBorderColor, which
 * only their buttons change through ChooseColor, and ShowColors writes them back as button
 * captions. Edit runs the dialog modally and overwrites the caller's values only on accept.
 */
#include "app/dialogs/Tf_TableProperties.h"

#include "app/dialogs/Tf_OptionsChoosers.h"
#include "app/dialogs/Tf_OptionsColorBox.h"
#include "platform/system/PromptHook.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The range is set before the value, and the value is clamped into 0..maximum, so a stored width
// of 150 shows as 100 and comes back as 100 from Values.
QSpinBox *NewSpin(QWidget *parent, const char *name, int maximum, int value)
{
    auto *spin = new QSpinBox(parent);
    spin->setObjectName(QString::fromLatin1(name));
    spin->setRange(0, maximum);
    spin->setValue(std::clamp(value, 0, maximum));
    return spin;
}

} // namespace

Tf_TableProperties::Tf_TableProperties(const tTableValues &values, QWidget *parent)
    : QDialog(parent)
    , fColor(values.Color)
    , fBorderColor(values.BorderColor)
{
    setObjectName(QStringLiteral("f_TableProperties"));
    setWindowTitle(QStringLiteral("Table Properties"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    fse_Width = NewSpin(this, "se_Width", 100, values.WidthPercent);
    // At 0 the box reads "Automatic" instead of "0 %", matching tTableValues, where 0 means the
    // width of the content.
    fse_Width->setSpecialValueText(QStringLiteral("Automatic"));
    fse_Width->setSuffix(QStringLiteral(" %"));
    fse_BorderWidth = NewSpin(this, "se_BorderWidth", 20, values.BorderWidth);
    fse_CellBorderWidth = NewSpin(this, "se_CellBorderWidth", 20, values.CellBorderWidth);
    fse_CellPadding = NewSpin(this, "se_CellPadding", 50, values.CellPadding);
    fse_CellSpacing = NewSpin(this, "se_CellSpacing", 50, values.CellSpacing);
    fb_Color = new QPushButton(this);
    fb_Color->setObjectName(QStringLiteral("b_Color"));
    fb_BorderColor = new QPushButton(this);
    fb_BorderColor->setObjectName(QStringLiteral("b_BorderColor"));
    // The colour is kept in the member, not the button; the caption is refreshed only when
    // ChooseColor reports a choice.
    connect(fb_Color, &QPushButton::clicked, this, [this] {
        if (ChooseColor(this, fColor))
            ShowColors();
    });
    connect(fb_BorderColor, &QPushButton::clicked, this, [this] {
        if (ChooseColor(this, fBorderColor))
            ShowColors();
    });
    // Called once here so that both buttons have a caption before the dialog first shows.
    ShowColors();
    form->addRow(QStringLiteral("&Width:"), fse_Width);
    form->addRow(QStringLiteral("&Border width:"), fse_BorderWidth);
    form->addRow(QStringLiteral("C&ell border width:"), fse_CellBorderWidth);
    form->addRow(QStringLiteral("Cell &padding:"), fse_CellPadding);
    form->addRow(QStringLiteral("Cell &spacing:"), fse_CellSpacing);
    form->addRow(QStringLiteral("Back&ground:"), fb_Color);
    form->addRow(QStringLiteral("Border c&olor:"), fb_BorderColor);
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void Tf_TableProperties::ShowColors()
{
    // A colour that TColorToQColor turns into an invalid QColor is shown by a word rather than a
    // hex code.
    const QColor back = TColorToQColor(fColor);
    fb_Color->setText(back.isValid() ? back.name() : QStringLiteral("None"));
    const QColor border = TColorToQColor(fBorderColor);
    fb_BorderColor->setText(border.isValid() ? border.name() : QStringLiteral("Automatic"));
}

tTableValues Tf_TableProperties::Values() const
{
    // Every field is set below, so none of the struct's defaults survive into the result.
    tTableValues v;
    v.WidthPercent = fse_Width->value();
    v.BorderWidth = fse_BorderWidth->value();
    v.CellBorderWidth = fse_CellBorderWidth->value();
    v.CellPadding = fse_CellPadding->value();
    v.CellSpacing = fse_CellSpacing->value();
    v.Color = fColor;
    v.BorderColor = fBorderColor;
    return v;
}

bool Tf_TableProperties::Edit(QWidget *parent, tTableValues &values)
{
    Tf_TableProperties dialog(values, parent);
    if (PromptHook::ExecDialog(dialog) != QDialog::Accepted)
        return false;
    // On Cancel the caller's values are left untouched.
    values = dialog.Values();
    return true;
}
