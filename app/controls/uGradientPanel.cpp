#include "app/controls/uGradientPanel.h"

#include "platform/richview/RVColor.h"

#include <QLinearGradient>
#include <QPainter>

TGradientPanel::TGradientPanel(QWidget *parent)
    : QWidget(parent)
{}

void TGradientPanel::SetStartColor(TColor value)
{
    FStartColor = value;
    update();
}

void TGradientPanel::SetEndColor(TColor value)
{
    FEndColor = value;
    update();
}

void TGradientPanel::SetDirection(TGradientDirection value)
{
    FDirection = value;
    update();
}

void TGradientPanel::paintEvent(QPaintEvent *)
{
    const QRect r = rect();
    if (r.isEmpty())
        return;
    // A colour that has no value here (clNone, clDefault) shows the panel's own background.
    auto colour = [this](TColor value) {
        const QColor c = rvcolor::ToQColor(value, palette());
        return c.isValid() ? c : palette().color(QPalette::Window);
    };
    // The gradient runs between the centres of the first and the last pixel row (or column),
    // so the edges show the two colours exactly.
    QLinearGradient gradient;
    if (FDirection == gdHorizontal) {
        gradient.setStart(0.5, 0);
        gradient.setFinalStop(qMax(0.5, r.width() - 0.5), 0);
    } else {
        gradient.setStart(0, 0.5);
        gradient.setFinalStop(0, qMax(0.5, r.height() - 0.5));
    }
    gradient.setColorAt(0, colour(FStartColor));
    gradient.setColorAt(1, colour(FEndColor));
    QPainter painter(this);
    painter.fillRect(r, gradient);
}
