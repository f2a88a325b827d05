/*
 * Moves paragraph settings between TParaInfo and the plain tParagraphValues struct, and edits them
 * in a modal dialog built in code. Edit builds the dialog from the values and runs it through
 * PromptHook::ExecDialog. Only when the dialog is accepted does Edit read the widgets back through
 * Values into the caller's struct. Each widget gets an object name.
 */
#include "app/dialogs/Tf_Paragraph.h"

#include "platform/system/PromptHook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

// Only these fields are copied. To writes them back and changes only the two keep flags in
// Options, so other TParaInfo fields and flags stay as they were.
tParagraphValues tParagraphValues::From(const TParaInfo &para)
{
    tParagraphValues v;
    v.Alignment = para.Alignment;
    v.LeftIndent = para.LeftIndent;
    v.RightIndent = para.RightIndent;
    v.FirstIndent = para.FirstIndent;
    v.SpaceBefore = para.SpaceBefore;
    v.SpaceAfter = para.SpaceAfter;
    v.LineSpacingType = para.LineSpacingType;
    v.LineSpacing = para.LineSpacing;
    v.KeepWithNext = para.Options.testFlag(rvpaoKeepWithNext);
    v.KeepLinesTogether = para.Options.testFlag(rvpaoKeepLinesTogether);
    return v;
}

void tParagraphValues::To(TParaInfo &para) const
{
    para.Alignment = Alignment;
    para.LeftIndent = LeftIndent;
    para.RightIndent = RightIndent;
    para.FirstIndent = FirstIndent;
    para.SpaceBefore = SpaceBefore;
    para.SpaceAfter = SpaceAfter;
    para.LineSpacingType = LineSpacingType;
    para.LineSpacing = LineSpacing;
    para.Options.setFlag(rvpaoKeepWithNext, KeepWithNext);
    para.Options.setFlag(rvpaoKeepLinesTogether, KeepLinesTogether);
}

namespace {

QSpinBox *NewSpin(QWidget *parent, const char *name, int minimum, int maximum, int value)
{
    auto *spin = new QSpinBox(parent);
    spin->setObjectName(QString::fromLatin1(name));
    spin->setRange(minimum, maximum);
    // A value outside the range is shown clamped; an indent of 2500 shows as 2000, and accepting
    // the dialog stores 2000.
    spin->setValue(std::clamp(value, minimum, maximum));
    return spin;
}

} // namespace

Tf_Paragraph::Tf_Paragraph(const tParagraphValues &values, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("f_Paragraph"));
    setWindowTitle(QStringLiteral("Paragraph"));
    auto *layout = new QVBoxLayout(this);

    auto *general = new QFormLayout;
    fcb_Alignment = new QComboBox(this);
    fcb_Alignment->setObjectName(QStringLiteral("cb_Alignment"));
    // In the order of TRVAlignment.
    fcb_Alignment->addItems({QStringLiteral("Left"), QStringLiteral("Right"), QStringLiteral("Center"),
                             QStringLiteral("Justify")});
    // The index is the enum value, so the item order must follow TRVAlignment.
    fcb_Alignment->setCurrentIndex(int(values.Alignment));
    general->addRow(QStringLiteral("&Alignment:"), fcb_Alignment);
    layout->addLayout(general);

    auto *indents = new QGroupBox(QStringLiteral("Indents (pixels)"), this);
    auto *indentForm = new QFormLayout(indents);
    fse_LeftIndent = NewSpin(indents, "se_LeftIndent", 0, 2000, values.LeftIndent);
    fse_RightIndent = NewSpin(indents, "se_RightIndent", 0, 2000, values.RightIndent);
    // Only the first-line indent may be negative.
    fse_FirstIndent = NewSpin(indents, "se_FirstIndent", -2000, 2000, values.FirstIndent);
    indentForm->addRow(QStringLiteral("&Left:"), fse_LeftIndent);
    indentForm->addRow(QStringLiteral("&Right:"), fse_RightIndent);
    indentForm->addRow(QStringLiteral("&First line:"), fse_FirstIndent);
    layout->addWidget(indents);

    auto *spacing = new QGroupBox(QStringLiteral("Spacing (pixels)"), this);
    auto *spacingForm = new QFormLayout(spacing);
    fse_SpaceBefore = NewSpin(spacing, "se_SpaceBefore", 0, 2000, values.SpaceBefore);
    fse_SpaceAfter = NewSpin(spacing, "se_SpaceAfter", 0, 2000, values.SpaceAfter);
    fcb_LineSpacingType = new QComboBox(spacing);
    fcb_LineSpacingType->setObjectName(QStringLiteral("cb_LineSpacingType"));
    // In the order of TRVLineSpacingType. A card stores only these two kinds; the others (from RTF) are
    // offered only to a paragraph that has them, so the dialog never makes what a save would lose.
    fcb_LineSpacingType->addItems({QStringLiteral("Multiple (%)"), QStringLiteral("Space between lines")});
    // These two items take indexes 2 and 3, matching their enum values, and exist only when the
    // paragraph already uses one of them.
    if (values.LineSpacingType == rvlsLineHeightAtLeast || values.LineSpacingType == rvlsLineHeightExact)
        fcb_LineSpacingType->addItems({QStringLiteral("At least"), QStringLiteral("Exactly")});
    fcb_LineSpacingType->setCurrentIndex(int(values.LineSpacingType));
    fse_LineSpacing = NewSpin(spacing, "se_LineSpacing", 0, 1000, values.LineSpacing);
    spacingForm->addRow(QStringLiteral("&Before:"), fse_SpaceBefore);
    spacingForm->addRow(QStringLiteral("A&fter:"), fse_SpaceAfter);
    spacingForm->addRow(QStringLiteral("Line &spacing:"), fcb_LineSpacingType);
    spacingForm->addRow(QStringLiteral("&Value:"), fse_LineSpacing);
    layout->addWidget(spacing);

    fchb_KeepWithNext = new QCheckBox(QStringLiteral("Keep with &next"), this);
    fchb_KeepWithNext->setObjectName(QStringLiteral("chb_KeepWithNext"));
    fchb_KeepWithNext->setChecked(values.KeepWithNext);
    fchb_KeepLinesTogether = new QCheckBox(QStringLiteral("&Keep lines together"), this);
    fchb_KeepLinesTogether->setObjectName(QStringLiteral("chb_KeepLinesTogether"));
    fchb_KeepLinesTogether->setChecked(values.KeepLinesTogether);
    layout->addWidget(fchb_KeepWithNext);
    layout->addWidget(fchb_KeepLinesTogether);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

tParagraphValues Tf_Paragraph::Values() const
{
    tParagraphValues v;
    // With no item chosen, the index -1 is clamped to 0, which is Left.
    v.Alignment = TRVAlignment(std::clamp(fcb_Alignment->currentIndex(), 0, int(rvaJustify)));
    v.LeftIndent = fse_LeftIndent->value();
    v.RightIndent = fse_RightIndent->value();
    v.FirstIndent = fse_FirstIndent->value();
    v.SpaceBefore = fse_SpaceBefore->value();
    v.SpaceAfter = fse_SpaceAfter->value();
    v.LineSpacingType =
        TRVLineSpacingType(std::clamp(fcb_LineSpacingType->currentIndex(), 0, int(rvlsLineHeightExact)));
    v.LineSpacing = fse_LineSpacing->value();
    v.KeepWithNext = fchb_KeepWithNext->isChecked();
    v.KeepLinesTogether = fchb_KeepLinesTogether->isChecked();
    return v;
}

bool Tf_Paragraph::Edit(QWidget *parent, tParagraphValues &values)
{
    Tf_Paragraph dialog(values, parent);
    // On any result other than Accepted, the caller's values are left untouched.
    if (PromptHook::ExecDialog(dialog) != QDialog::Accepted)
        return false;
    // Every field is replaced by what the widgets show, including clamped spin values.
    values = dialog.Values();
    return true;
}
