#include "platform/richview/RVColor.h"

#include <QGuiApplication>

namespace rvcolor {

namespace {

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
        return palette.color(QPalette::Active, QPalette::ToolTipText);
    case 0x18: // tool-tip background
        return palette.color(QPalette::Active, QPalette::ToolTipBase);
    case 0x1A: // hot-tracked item
        return palette.color(QPalette::Active, QPalette::Link);
    default: // menu, menu bar, borders and unknown indexes
        return palette.color(QPalette::Active, QPalette::Window);
    }
}

} // namespace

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
