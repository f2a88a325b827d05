// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main/base/GreyedIconEngine.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPixmapCache>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// sRGB values to light and back, so that the contrast kept is the contrast seen.
double ToLinear(int value)
{
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

int FromLinear(double light)
{
    const double c = light <= 0.0031308 ? light * 12.92 : 1.055 * std::pow(light, 1 / 2.4) - 0.055;
    return std::clamp(int(std::lround(c * 255)), 0, 255);
}

double Luminance(QRgb rgb)
{
    static const std::array<double, 256> linear = [] {
        std::array<double, 256> table{};
        for (int i = 0; i < 256; ++i)
            table[size_t(i)] = ToLinear(i);
        return table;
    }();
    return 0.2126 * linear[size_t(qRed(rgb))] + 0.7152 * linear[size_t(qGreen(rgb))] +
           0.0722 * linear[size_t(qBlue(rgb))];
}

} // namespace

tGreyedIconEngine::tGreyedIconEngine(QIcon icon)
    : fIcon(std::move(icon))
{}

QIcon tGreyedIconEngine::Wrap(const QIcon &icon)
{
    return icon.isNull() ? icon : QIcon(new tGreyedIconEngine(icon));
}

QPixmap tGreyedIconEngine::Greyed(const QPixmap &normal)
{
    if (normal.isNull())
        return normal;
    // Toolbars and menus stand on the window's colour; a palette change (a desktop's dark theme switched on)
    // makes new pictures.
    const QPalette palette = QGuiApplication::palette();
    const QString key = QStringLiteral("qorGreyed_%1_%2").arg(normal.cacheKey()).arg(palette.cacheKey());
    QPixmap greyed;
    if (QPixmapCache::find(key, &greyed))
        return greyed;
    const double ground = Luminance(palette.color(QPalette::Disabled, QPalette::Window).rgb());
    QImage image = normal.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grey = FromLinear(ground + (Luminance(line[x]) - ground) * kKeptContrast);
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]));
        }
    }
    greyed = QPixmap::fromImage(std::move(image));
    greyed.setDevicePixelRatio(normal.devicePixelRatio());
    QPixmapCache::insert(key, greyed);
    return greyed;
}

void tGreyedIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state)
{
    if (mode != QIcon::Disabled) {
        fIcon.paint(painter, rect, Qt::AlignCenter, mode, state);
        return;
    }
    const QPaintDevice *device = painter->device();
    const qreal ratio = device ? device->devicePixelRatio() : qApp->devicePixelRatio();
    const QPixmap greyed = Greyed(fIcon.pixmap(rect.size(), ratio, QIcon::Normal, state));
    QSize shown = greyed.deviceIndependentSize().toSize().scaled(rect.size(), Qt::KeepAspectRatio);
    QRect at(QPoint(), shown);
    at.moveCenter(rect.center());
    painter->drawPixmap(at, greyed);
}

QSize tGreyedIconEngine::actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    return fIcon.actualSize(size, mode == QIcon::Disabled ? QIcon::Normal : mode, state);
}

QPixmap tGreyedIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    return scaledPixmap(size, mode, state, 1.0);
}

QPixmap tGreyedIconEngine::scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale)
{
    // Size comes in device pixels, as the icon asks its engine.
    const QSize logical = scale > 0 ? (QSizeF(size) / scale).toSize() : size;
    if (mode != QIcon::Disabled)
        return fIcon.pixmap(logical, scale, mode, state);
    return Greyed(fIcon.pixmap(logical, scale, QIcon::Normal, state));
}

void tGreyedIconEngine::addPixmap(const QPixmap &pixmap, QIcon::Mode mode, QIcon::State state)
{
    fIcon.addPixmap(pixmap, mode, state);
}

void tGreyedIconEngine::addFile(const QString &fileName, const QSize &size, QIcon::Mode mode,
                                QIcon::State state)
{
    fIcon.addFile(fileName, size, mode, state);
}

QString tGreyedIconEngine::key() const
{
    return QStringLiteral("qorGreyed");
}

QIconEngine *tGreyedIconEngine::clone() const
{
    return new tGreyedIconEngine(fIcon);
}

QList<QSize> tGreyedIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state)
{
    return fIcon.availableSizes(mode, state);
}

QString tGreyedIconEngine::iconName()
{
    return fIcon.name();
}

bool tGreyedIconEngine::isNull()
{
    return fIcon.isNull();
}
