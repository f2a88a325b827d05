/*
 * Builds a page setup dialog from a QPageLayout and reads a new layout back from its controls. A
 * combo lists seven paper sizes and adds the layout's own size when it is not among them, two
 * radio buttons hold the orientation, and four spin boxes hold the margins in whole millimetres.
 * Layout() rebuilds a layout from the current control values, always in millimetres.
 */
#include "app/dialogs/Tdlg_PageSetup.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPageSize>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The sizes always offered, in combo order; each item stores its id as an int, which Layout()
// turns back into a QPageSize.
const QPageSize::PageSizeId kPaperSizes[] = {QPageSize::A4,       QPageSize::Letter, QPageSize::Legal,
                                             QPageSize::A5,       QPageSize::A3,     QPageSize::B5,
                                             QPageSize::Executive};

// Margins are edited as whole millimetres from 0 to 100; std::lround rounds half away from zero,
// so 12.5 mm shows as 13 and 25.4 mm as 25, and QSpinBox clamps anything above 100 to 100.
QSpinBox *MarginBox(QWidget *parent, const char *name, double value)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(0, 100);
    box->setSuffix(QStringLiteral(" mm"));
    box->setValue(int(std::lround(value)));
    return box;
}

} // namespace

Tdlg_PageSetup::Tdlg_PageSetup(const QPageLayout &layout, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlg_PageSetup"));
    setWindowTitle(QStringLiteral("Page Setup"));
    auto *outer = new QVBoxLayout(this);

    auto *paper = new QGroupBox(QStringLiteral("Paper"), this);
    auto *paperForm = new QFormLayout(paper);
    fcb_PaperSize = new QComboBox(paper);
    fcb_PaperSize->setObjectName(QStringLiteral("cb_PaperSize"));
    for (const QPageSize::PageSizeId id : kPaperSizes)
        fcb_PaperSize->addItem(QPageSize::name(id), int(id));
    // A layout whose size is not one of the listed ones, for example Tabloid, is added as the last
    // item and selected, so Layout() hands the same size back when the user leaves it alone.
    const int current = fcb_PaperSize->findData(int(layout.pageSize().id()));
    if (current < 0)
        fcb_PaperSize->addItem(layout.pageSize().name(), int(layout.pageSize().id()));
    fcb_PaperSize->setCurrentIndex(current < 0 ? fcb_PaperSize->count() - 1 : current);
    paperForm->addRow(QStringLiteral("&Size:"), fcb_PaperSize);
    auto *orientation = new QHBoxLayout;
    frb_Portrait = new QRadioButton(QStringLiteral("P&ortrait"), paper);
    frb_Portrait->setObjectName(QStringLiteral("rb_Portrait"));
    frb_Landscape = new QRadioButton(QStringLiteral("&Landscape"), paper);
    frb_Landscape->setObjectName(QStringLiteral("rb_Landscape"));
    (layout.orientation() == QPageLayout::Landscape ? frb_Landscape : frb_Portrait)->setChecked(true);
    orientation->addWidget(frb_Portrait);
    orientation->addWidget(frb_Landscape);
    paperForm->addRow(QStringLiteral("Orientation:"), orientation);
    outer->addWidget(paper);

    // Read in millimetres whatever units the incoming layout uses, so the values match the spin
    // boxes' " mm" suffix.
    const QMarginsF m = layout.margins(QPageLayout::Millimeter);
    auto *margins = new QGroupBox(QStringLiteral("Margins"), this);
    auto *marginForm = new QFormLayout(margins);
    fse_Left = MarginBox(margins, "se_LeftMargin", m.left());
    fse_Right = MarginBox(margins, "se_RightMargin", m.right());
    fse_Top = MarginBox(margins, "se_TopMargin", m.top());
    fse_Bottom = MarginBox(margins, "se_BottomMargin", m.bottom());
    marginForm->addRow(QStringLiteral("L&eft:"), fse_Left);
    marginForm->addRow(QStringLiteral("&Right:"), fse_Right);
    marginForm->addRow(QStringLiteral("&Top:"), fse_Top);
    marginForm->addRow(QStringLiteral("&Bottom:"), fse_Bottom);
    outer->addWidget(margins);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    outer->addWidget(buttons);
}

QPageLayout Tdlg_PageSetup::Layout() const
{
    // The size is rebuilt from the id stored as the current item's data, not from the item's text.
    const QPageSize size(QPageSize::PageSizeId(fcb_PaperSize->currentData().toInt()));
    // QMarginsF takes left, top, right, bottom, which differs from the form's left, right, top,
    // bottom order.
    QPageLayout layout(
        size, frb_Landscape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait,
        QMarginsF(fse_Left->value(), fse_Top->value(), fse_Right->value(), fse_Bottom->value()),
        QPageLayout::Millimeter);
    return layout;
}
