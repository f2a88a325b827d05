/*
 * Converts between the settings font and Qt's QFont, and builds a settings font from the platform
 * default. ToQFont and FromQFont carry family, size and the four style bits in each direction.
 * FromQFont starts from a copy of a settings font, so the colour and character set, which QFont
 * lacks, survive a round trip.
 */
#include "app/oOptionsFont.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cmath>

tOptionsFont PlatformDefaultFont()
{
    // Only a QGuiApplication has an application font. With no instance, or with a plain
    // QCoreApplication, the cast yields null and a default-built QFont is used instead.
    const QFont font =
        qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::font() : QFont();
    tOptionsFont result;
    result.Name = font.family();
    // pointSizeF() is not positive for a pixel-sized font, so the size then stays at its default;
    // 10.6 pt rounds to 11.
    if (font.pointSizeF() > 0)
        result.Size = int(std::lround(font.pointSizeF()));
    return result;
}

QFont ToQFont(const tOptionsFont &font)
{
    QFont result(font.Name);
    // A size of zero or below is raised to 1, since QFont needs a positive point size.
    result.setPointSize(qMax(1, font.Size));
    result.setBold(font.Style & tOptionsFont::Bold);
    result.setItalic(font.Style & tOptionsFont::Italic);
    result.setUnderline(font.Style & tOptionsFont::Underline);
    result.setStrikeOut(font.Style & tOptionsFont::StrikeOut);
    return result;
}

tOptionsFont FromQFont(const QFont &font, tOptionsFont into)
{
    into.Name = font.family();
    if (font.pointSizeF() > 0)
        into.Size = int(std::lround(font.pointSizeF()));
    into.Style = (font.bold() ? tOptionsFont::Bold : 0) | (font.italic() ? tOptionsFont::Italic : 0) |
                 (font.underline() ? tOptionsFont::Underline : 0) |
                 (font.strikeOut() ? tOptionsFont::StrikeOut : 0);
    return into;
}
