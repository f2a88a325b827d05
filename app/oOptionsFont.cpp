#include "app/oOptionsFont.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cmath>

tOptionsFont PlatformDefaultFont()
{
    const QFont font =
        qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::font() : QFont();
    tOptionsFont result;
    result.Name = font.family();
    if (font.pointSizeF() > 0)
        result.Size = int(std::lround(font.pointSizeF()));
    return result;
}

QFont ToQFont(const tOptionsFont &font)
{
    QFont result(font.Name);
    result.setPointSize(qMax(1, font.Size));
    result.setBold(font.Style & tOptionsFont::fsBold);
    result.setItalic(font.Style & tOptionsFont::fsItalic);
    result.setUnderline(font.Style & tOptionsFont::fsUnderline);
    result.setStrikeOut(font.Style & tOptionsFont::fsStrikeOut);
    return result;
}

tOptionsFont FromQFont(const QFont &font, tOptionsFont into)
{
    into.Name = font.family();
    if (font.pointSizeF() > 0)
        into.Size = int(std::lround(font.pointSizeF()));
    into.Style = (font.bold() ? tOptionsFont::fsBold : 0) | (font.italic() ? tOptionsFont::fsItalic : 0) |
                 (font.underline() ? tOptionsFont::fsUnderline : 0) |
                 (font.strikeOut() ? tOptionsFont::fsStrikeOut : 0);
    return into;
}
