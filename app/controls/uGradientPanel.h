#pragma once

#include "platform/richview/RVTypes.h"

#include <QWidget>

enum TGradientDirection { gdHorizontal, gdVertical };

// A panel whose whole client area is filled with a two-colour gradient: from StartColor at the
// top to EndColor at the bottom (gdVertical), or from the left to the right (gdHorizontal).
// Child widgets paint over the fill. Colours are stored colour values; a system colour follows
// the panel's palette.
class TGradientPanel : public QWidget
{
    Q_OBJECT

public:
    explicit TGradientPanel(QWidget *parent = nullptr);

    TColor StartColor() const { return FStartColor; }
    void SetStartColor(TColor value);
    TColor EndColor() const { return FEndColor; }
    void SetEndColor(TColor value);
    TGradientDirection Direction() const { return FDirection; }
    void SetDirection(TGradientDirection value);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TGradientDirection FDirection = gdVertical;
    TColor FEndColor = clNavy;
    TColor FStartColor = clWhite;
};
