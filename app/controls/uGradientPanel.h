#pragma once

#include "platform/richview/RVTypes.h"

#include <QWidget>

enum TGradientDirection { gdHorizontal, gdVertical };

// A panel whose whole client area is filled with a two-colour gradient: from StartColor at the
// top to EndColor at the bottom (gdVertical), or from the left to the right (gdHorizontal).
// Child widgets paint over the fill. Colours are stored colour values; a system colour follows
// the panel's palette. Under a dark palette a light colour gives way to the palette's window colour, so that
// the panel is as dark as the rest of the window and its children's light text reads on it.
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

    // The colour the panel shows at Point (in its own coordinates), for what is drawn over it.
    QColor ShownColourAt(const QPoint &point) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor ShownColour(TColor value) const;

private:
    TGradientDirection FDirection = gdVertical;
    TColor FEndColor = clNavy;
    TColor FStartColor = clWhite;
};
