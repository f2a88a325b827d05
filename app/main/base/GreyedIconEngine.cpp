// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main/base/GreyedIconEngine.h"

#include "app/main/base/LinearLight.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPixmapCache>

#include <optional>

tGreyedIconEngine::tGreyedIconEngine(QIcon icon)
    : fIcon(std::move(icon))
{}

QIcon tGreyedIconEngine::Wrap(const QIcon &icon)
{
    return icon.isNull() ? icon : QIcon(new tGreyedIconEngine(icon));
}

namespace {

// Toolbars and menus stand on the window's colour; a palette change (a desktop's dark theme switched on)
// makes new pictures.
QColor Ground(const QPalette &palette)
{
    return palette.color(QPalette::Disabled, QPalette::Window);
}

QString CacheKey(const QPixmap &normal, const QPalette &palette)
{
    // Pixmap and palette keys together: a new palette gives new keys, so greyed pictures made on
    // an old palette are never reused.
    return QStringLiteral("qorGreyed_%1_%2").arg(normal.cacheKey()).arg(palette.cacheKey());
}

// Ground is the window colour GreyingAhead last greyed on, and Kept is the count of pictures
// taken. Ground stays empty until GreyingAhead runs, so nothing is kept before it.
struct tGreyingAhead
{
    std::optional<QColor> Ground;
    int Kept = 0;
};

tGreyingAhead &Ahead()
{
    static tGreyingAhead ahead;
    return ahead;
}

} // namespace

// Each pixel's luminance keeps kKeptContrast of its distance from the ground's. A pixel 0.5 above
// the ground in linear light ends 0.2 above it, and a pixel below the ground stays below it.
QImage tGreyedIconEngine::GreyedImage(const QImage &normal, const QColor &window)
{
    const double ground = tLinearLight::Luminance(window.rgb());
    QImage image = normal.convertToFormat(QImage::Format_ARGB32);
    // Runs of one colour (the transparent surround above all) are greyed once.
    QRgb lastColour = 0;
    // Primed for colour 0, so that a transparent surround starting the image needs no computing.
    int lastGrey =
        tLinearLight::FromLinear(ground + (tLinearLight::Luminance(lastColour) - ground) * kKeptContrast);
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // Alpha is masked off so that pixels differing only in opacity share one run. The
            // unpremultiplied format makes the RGB each pixel's own colour.
            const QRgb colour = line[x] & RGB_MASK;
            if (colour != lastColour) {
                lastColour = colour;
                lastGrey = tLinearLight::FromLinear(ground + (tLinearLight::Luminance(colour) - ground) *
                                                                 kKeptContrast);
            }
            line[x] = qRgba(lastGrey, lastGrey, lastGrey, qAlpha(line[x]));
        }
    }
    return image;
}

QPixmap tGreyedIconEngine::Greyed(const QPixmap &normal)
{
    if (normal.isNull())
        return normal;
    const QPalette palette = QGuiApplication::palette();
    const QString key = CacheKey(normal, palette);
    QPixmap greyed;
    if (QPixmapCache::find(key, &greyed))
        return greyed;
    greyed = QPixmap::fromImage(GreyedImage(normal.toImage(), Ground(palette)));
    // Set so the greyed picture draws at the normal one's logical size.
    greyed.setDevicePixelRatio(normal.devicePixelRatio());
    QPixmapCache::insert(key, greyed);
    return greyed;
}

std::function<QImage(const QImage &)> tGreyedIconEngine::GreyingAhead()
{
    const QColor ground = Ground(QGuiApplication::palette());
    Ahead().Ground = ground;
    // The ground is captured by value, so the greying reads no palette on the other thread.
    return [ground](const QImage &normal) { return GreyedImage(normal, ground); };
}

void tGreyedIconEngine::KeepGreyedAhead(const QPixmap &normal, const QImage &greyed)
{
    const QPalette palette = QGuiApplication::palette();
    // An image greyed on a ground other than the palette's current one is dropped, and Greyed
    // makes it again.
    if (normal.isNull() || greyed.isNull() || Ahead().Ground != Ground(palette))
        return;
    QPixmap kept = QPixmap::fromImage(greyed);
    kept.setDevicePixelRatio(normal.devicePixelRatio());
    // Stored under the very key Greyed looks up, so Greyed finds this picture instead of greying
    // again.
    QPixmapCache::insert(CacheKey(normal, palette), kept);
    ++Ahead().Kept;
}

int tGreyedIconEngine::GreyedAheadKept()
{
    return Ahead().Kept;
}

void tGreyedIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state)
{
    if (mode != QIcon::Disabled) {
        tForwardingIconEngine::paint(painter, rect, mode, state);
        return;
    }
    const QPaintDevice *device = painter->device();
    const qreal ratio = device ? device->devicePixelRatio() : qApp->devicePixelRatio();
    const QPixmap greyed = Greyed(fIcon.pixmap(rect.size(), ratio, QIcon::Normal, state));
    // Fitted inside the rect and centred: a 16x16 picture in a 24x16 rect draws at 16x16 with 4
    // pixels free on each side.
    QSize shown = greyed.deviceIndependentSize().toSize().scaled(rect.size(), Qt::KeepAspectRatio);
    QRect at(QPoint(), shown);
    at.moveCenter(rect.center());
    painter->drawPixmap(at, greyed);
}

QSize tGreyedIconEngine::actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    // A greyed picture has the normal one's size, so Disabled is asked as Normal.
    return fIcon.actualSize(size, mode == QIcon::Disabled ? QIcon::Normal : mode, state);
}

QPixmap tGreyedIconEngine::scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale)
{
    if (mode != QIcon::Disabled)
        return tForwardingIconEngine::scaledPixmap(size, mode, state, scale);
    return Greyed(fIcon.pixmap(LogicalSize(size, scale), scale, QIcon::Normal, state));
}

QString tGreyedIconEngine::key() const
{
    return QStringLiteral("qorGreyed");
}

QIconEngine *tGreyedIconEngine::clone() const
{
    return new tGreyedIconEngine(fIcon);
}
