#pragma once

#include "platform/richview/RVTypes.h"

#include <QDialog>

class QPushButton;
class QSpinBox;

// What the table properties dialog shows and returns. Width: percent of the text width, 0 for the
// width of the content.
struct tTableValues
{
    int WidthPercent = 0;
    int BorderWidth = 0;
    int CellBorderWidth = 0;
    int CellPadding = 1;
    int CellSpacing = 2;
    TColor Color = clNone;
    TColor BorderColor = clWindowText;
    bool operator==(const tTableValues &) const = default;
};

// "Table Properties": width, borders, padding and spacing, background and border colour.
class Tf_TableProperties : public QDialog
{
    Q_OBJECT

public:
    Tf_TableProperties(const tTableValues &values, QWidget *parent = nullptr);
    tTableValues Values() const;

    static bool Edit(QWidget *parent, tTableValues &values);

private:
    void ShowColors();
    QSpinBox *fse_Width;
    QSpinBox *fse_BorderWidth;
    QSpinBox *fse_CellBorderWidth;
    QSpinBox *fse_CellPadding;
    QSpinBox *fse_CellSpacing;
    QPushButton *fb_Color;
    QPushButton *fb_BorderColor;
    TColor fColor;
    TColor fBorderColor;
};
