#pragma once

#include "platform/richview/RVParaInfo.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QPushButton;
class QSpinBox;

// What the borders dialog shows and returns: a line style, its colour and width, and which sides have it.
struct tBorderValues
{
    TRVBorderStyle Style = rvbNone;
    TColor Color = clWindowText;
    int Width = 1;
    TRVBooleanRect Sides;
    bool operator==(const tBorderValues &) const = default;
};

// The "Borders" dialog of paragraphs and table cells. The colour button opens the colour chooser.
class Tf_Borders : public QDialog
{
    Q_OBJECT

public:
    Tf_Borders(const QString &caption, const tBorderValues &values, QWidget *parent = nullptr);
    tBorderValues Values() const;

    static bool Edit(QWidget *parent, const QString &caption, tBorderValues &values);

private:
    void ShowColor();
    QComboBox *fcb_Style;
    QSpinBox *fse_Width;
    QPushButton *fb_Color;
    QCheckBox *fchb_Left;
    QCheckBox *fchb_Top;
    QCheckBox *fchb_Right;
    QCheckBox *fchb_Bottom;
    TColor fColor;
};
