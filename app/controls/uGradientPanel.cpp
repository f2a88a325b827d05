/*
 * Paints the panel's gradient and reports which colour lies under a point, and both go through
 * ShownColour, so what is drawn over the panel can match its fill. Each setter stores its value
 * and schedules a repaint with update(); nothing is painted until the next paint event.
 */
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

QColor TGradientPanel::ShownColour(TColor value) const
{
    // A colour that has no value here (clNone, clDefault) shows the panel's own background.
    const QColor window = palette().color(QPalette::Window);
    const QColor c = rvcolor::ToQColor(value, palette());
    if (!c.isValid())
        return window;
    // Under a dark palette any colour brighter than the window colour is replaced by it; a white
    // start colour, for instance, shows as the window colour.
    if (rvcolor::IsDarkPalette(palette()) &&
        rvcolor::RelativeLuminance(c) > rvcolor::RelativeLuminance(window))
        return window;
    return c;
}

QColor TGradientPanel::ShownColourAt(const QPoint &point) const
{
    const QRect r = rect();
    // span is the offset of the last pixel: a 101-pixel-wide panel gives 100, so x = 50 gives t =
    // 0.5, and points outside the panel are clamped to 0 or 1; with span 0 the start colour is
    // shown.
    const int span = FDirection == gdHorizontal ? r.width() - 1 : r.height() - 1;
    const int at = FDirection == gdHorizontal ? point.x() : point.y();
    const double t = span > 0 ? qBound(0.0, double(at) / span, 1.0) : 0.0;
    const QColor from = ShownColour(FStartColor);
    const QColor to = ShownColour(FEndColor);
    // Rounds half up per channel: mixing 0 and 255 at t = 0.5 gives int(128.0) = 128.
    const auto mix = [t](int a, int b) { return int(a + (b - a) * t + 0.5); };
    return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue()));
}

void TGradientPanel::paintEvent(QPaintEvent *)
{
    const QRect r = rect();
    if (r.isEmpty())
        return;
    // The gradient runs between the centres of the first and the last pixel row (or column),
    // so the edges show the two colours exactly.
    QLinearGradient gradient;
    if (FDirection == gdHorizontal) {
        // For a 200-pixel width the stops are 0.5 and 199.5, the centres of the first and last
        // columns.
        gradient.setStart(0.5, 0);
        gradient.setFinalStop(qMax(0.5, r.width() - 0.5), 0);
    } else {
        gradient.setStart(0, 0.5);
        gradient.setFinalStop(0, qMax(0.5, r.height() - 0.5));
    }
    gradient.setColorAt(0, ShownColour(FStartColor));
    gradient.setColorAt(1, ShownColour(FEndColor));
    QPainter painter(this);
    painter.fillRect(r, gradient);
}
