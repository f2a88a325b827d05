// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/ReadAheadIconEngine.h"

#include "platform/system/IconReadAhead.h"

#include <QPainter>

tReadAheadIconEngine::tReadAheadIconEngine(tIconReadAhead &readAhead, QString path, QSize size)
    : fReadAhead(&readAhead)
    , fPath(std::move(path))
    , fSize(size)
{}

QIcon &tReadAheadIconEngine::Icon()
{
    if (!fIcon)
        fIcon = fReadAhead->IconOfFile(fPath, fSize);
    return *fIcon;
}

// The icon's own calls come in device pixels; the ones passed on keep the screen's ratio out, as the read
// icon's engine is then asked the very question.
void tReadAheadIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state)
{
    Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
}

QSize tReadAheadIconEngine::actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    return Icon().actualSize(size, mode, state);
}

QPixmap tReadAheadIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    return scaledPixmap(size, mode, state, 1.0);
}

QPixmap tReadAheadIconEngine::scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state,
                                           qreal scale)
{
    const QSize logical = scale > 0 ? (QSizeF(size) / scale).toSize() : size;
    return Icon().pixmap(logical, scale, mode, state);
}

void tReadAheadIconEngine::addPixmap(const QPixmap &pixmap, QIcon::Mode mode, QIcon::State state)
{
    Icon().addPixmap(pixmap, mode, state);
}

void tReadAheadIconEngine::addFile(const QString &fileName, const QSize &size, QIcon::Mode mode,
                                   QIcon::State state)
{
    Icon().addFile(fileName, size, mode, state);
}

QString tReadAheadIconEngine::key() const
{
    return QStringLiteral("qorReadAhead");
}

QIconEngine *tReadAheadIconEngine::clone() const
{
    return new tReadAheadIconEngine(*this);
}

QList<QSize> tReadAheadIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state)
{
    return Icon().availableSizes(mode, state);
}

QString tReadAheadIconEngine::iconName()
{
    return Icon().name();
}

// Until it is read, as the toolkit's icon of a file name: a name given makes an icon.
bool tReadAheadIconEngine::isNull()
{
    return fIcon && fIcon->isNull();
}
