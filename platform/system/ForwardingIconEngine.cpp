// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/ForwardingIconEngine.h"

#include <QPainter>

QSize tForwardingIconEngine::LogicalSize(const QSize &size, qreal scale)
{
    // A scale of zero or less leaves the size unchanged. A 64x64 request at scale 2 becomes 32x32,
    // which at that scale asks the other icon for the same 64 device pixels.
    return scale > 0 ? (QSizeF(size) / scale).toSize() : size;
}

void tForwardingIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state)
{
    // The picture is centred in rect.
    Forwarded().paint(painter, rect, Qt::AlignCenter, mode, state);
}

QSize tForwardingIconEngine::actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    return Forwarded().actualSize(size, mode, state);
}

QPixmap tForwardingIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    // The unscaled call is the scaled one at ratio 1, so both calls take one path to the other
    // icon.
    return scaledPixmap(size, mode, state, 1.0);
}

QPixmap tForwardingIconEngine::scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state,
                                            qreal scale)
{
    return Forwarded().pixmap(LogicalSize(size, scale), scale, mode, state);
}

void tForwardingIconEngine::addPixmap(const QPixmap &pixmap, QIcon::Mode mode, QIcon::State state)
{
    Forwarded().addPixmap(pixmap, mode, state);
}

void tForwardingIconEngine::addFile(const QString &fileName, const QSize &size, QIcon::Mode mode,
                                    QIcon::State state)
{
    Forwarded().addFile(fileName, size, mode, state);
}

QList<QSize> tForwardingIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state)
{
    // The sizes reported are the other icon's, so a derived engine that answers its own sizes must
    // override this too.
    return Forwarded().availableSizes(mode, state);
}

QString tForwardingIconEngine::iconName()
{
    return Forwarded().name();
}

bool tForwardingIconEngine::isNull()
{
    return Forwarded().isNull();
}
