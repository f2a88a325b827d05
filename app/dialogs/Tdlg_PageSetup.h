#pragma once

// Page Setup: paper size, orientation and the four page margins in millimetres. Qt's own page setup
// dialog refuses printers that print to a file (PDF), which are the only ones on a machine without a
// print service, so the program asks for the page itself. Takes and returns a plain page layout.

#include <QDialog>
#include <QPageLayout>

class QComboBox;
class QRadioButton;
class QSpinBox;

class Tdlg_PageSetup : public QDialog
{
    Q_OBJECT

public:
    explicit Tdlg_PageSetup(const QPageLayout &layout, QWidget *parent = nullptr);

    // The layout chosen: the paper, the orientation and the margins in millimetres.
    QPageLayout Layout() const;

private:
    QComboBox *fcb_PaperSize = nullptr;
    QRadioButton *frb_Portrait = nullptr;
    QRadioButton *frb_Landscape = nullptr;
    QSpinBox *fse_Left = nullptr;
    QSpinBox *fse_Right = nullptr;
    QSpinBox *fse_Top = nullptr;
    QSpinBox *fse_Bottom = nullptr;
};
