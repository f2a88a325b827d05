// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/richview/RVColor.h"

#include <QGuiApplication>

#include <algorithm>
#include <cmath>

namespace rvcolor {

namespace {

// Whether the tool-tip colours stand in for the information colours: on a dark palette only when the
// palette's own text reads on the tool-tip ground, as the list and the header put that text on it.
bool ToolTipGroundReads(const QPalette &palette)
{
    return !IsDarkPalette(palette) ||
           ContrastRatio(palette.color(QPalette::Active, QPalette::Text),
                         palette.color(QPalette::Active, QPalette::ToolTipBase)) >= kReadableContrast;
}

double Channel(int value)
{
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

QColor Mix(const QColor &from, const QColor &to, double share)
{
    auto mix = [share](int a, int b) { return int(std::lround(a + (b - a) * share)); };
    return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue()));
}

// The palette entry that plays the part of a system colour index on this desktop.
QColor SystemColor(std::uint32_t index, const QPalette &palette)
{
    switch (index) {
    case 0x00: // scroll bar
    case 0x0F: // button face
        return palette.color(QPalette::Active, QPalette::Button);
    case 0x01: // desktop
    case 0x0C: // application work space
    case 0x1C: // gradient of an inactive caption
        return palette.color(QPalette::Active, QPalette::Mid);
    case 0x02: // active caption
    case 0x0D: // highlight
    case 0x1B: // gradient of an active caption
    case 0x1D: // menu highlight
        return palette.color(QPalette::Active, QPalette::Highlight);
    case 0x03: // inactive caption
        return palette.color(QPalette::Inactive, QPalette::Highlight);
    case 0x05: // window
        return palette.color(QPalette::Active, QPalette::Base);
    case 0x06: // window frame
    case 0x15: // 3-D dark shadow
        return palette.color(QPalette::Active, QPalette::Shadow);
    case 0x07: // menu text
    case 0x13: // inactive caption text
        return palette.color(QPalette::Active, QPalette::WindowText);
    case 0x08: // window text
        return palette.color(QPalette::Active, QPalette::Text);
    case 0x09: // caption text
    case 0x0E: // highlight text
        return palette.color(QPalette::Active, QPalette::HighlightedText);
    case 0x10: // button shadow
        return palette.color(QPalette::Active, QPalette::Dark);
    case 0x11: // grey text
        return palette.color(QPalette::Disabled, QPalette::Text);
    case 0x12: // button text
        return palette.color(QPalette::Active, QPalette::ButtonText);
    case 0x14: // button highlight
        return palette.color(QPalette::Active, QPalette::Light);
    case 0x16: // 3-D light
        return palette.color(QPalette::Active, QPalette::Midlight);
    case 0x17: // tool-tip text
        return palette.color(QPalette::Active,
                             ToolTipGroundReads(palette) ? QPalette::ToolTipText : QPalette::Text);
    case 0x18: // tool-tip background
        return palette.color(QPalette::Active,
                             ToolTipGroundReads(palette) ? QPalette::ToolTipBase : QPalette::Base);
    case 0x1A: // hot-tracked item
        if (IsDarkPalette(palette))
            return Readable(palette.color(QPalette::Active, QPalette::Link),
                            palette.color(QPalette::Active, QPalette::Base));
        return palette.color(QPalette::Active, QPalette::Link);
    default: // menu, menu bar, borders and unknown indexes
        return palette.color(QPalette::Active, QPalette::Window);
    }
}

} // namespace

double RelativeLuminance(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return 0.2126 * Channel(rgb.red()) + 0.7152 * Channel(rgb.green()) + 0.0722 * Channel(rgb.blue());
}

double ContrastRatio(const QColor &a, const QColor &b)
{
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool IsDarkPalette(const QPalette &palette)
{
    return RelativeLuminance(palette.color(QPalette::Active, QPalette::Window)) <
           RelativeLuminance(palette.color(QPalette::Active, QPalette::WindowText));
}

QColor Readable(const QColor &text, const QColor &ground)
{
    if (!text.isValid() || !ground.isValid() || ContrastRatio(text, ground) >= kReadableContrast)
        return text;
    const QColor white(Qt::white);
    const QColor black(Qt::black);
    const QColor end = ContrastRatio(white, ground) >= ContrastRatio(black, ground) ? white : black;
    // The contrast grows steadily along the way to the end chosen; halving finds the nearest colour on it.
    double low = 0;
    double high = 1;
    for (int step = 0; step < 12; ++step) {
        const double middle = (low + high) / 2;
        if (ContrastRatio(Mix(text.toRgb(), end, middle), ground) >= kReadableContrast)
            high = middle;
        else
            low = middle;
    }
    return Mix(text.toRgb(), end, high);
}

QColor ToQColor(TColor color, const QPalette &palette)
{
    if (color == clNone || color == clDefault)
        return {};
    const auto v = static_cast<std::uint32_t>(color);
    if ((v & 0xFF000000u) == 0xFF000000u)
        return SystemColor(v & 0xFFu, palette);
    return QColor(int(v & 0xFFu), int((v >> 8) & 0xFFu), int((v >> 16) & 0xFFu));
}

QColor ToQColor(TColor color)
{
    return ToQColor(color, QGuiApplication::palette());
}

TColor FromQColor(const QColor &color)
{
    if (!color.isValid())
        return clNone;
    const QColor rgb = color.toRgb();
    return static_cast<TColor>(std::uint32_t(rgb.red()) | (std::uint32_t(rgb.green()) << 8) |
                               (std::uint32_t(rgb.blue()) << 16));
}

} // namespace rvcolor
