// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QIconEngine>

// An icon engine that answers every question as another icon does: what the engines built on it change
// (a picture greyed their own way, an icon taken later) they answer themselves, the rest passes through.
class tForwardingIconEngine : public QIconEngine
{
public:
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
    void addPixmap(const QPixmap &pixmap, QIcon::Mode mode, QIcon::State state) override;
    void addFile(const QString &fileName, const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QString iconName() override;
    bool isNull() override;

protected:
    // The icon asked.
    virtual QIcon &Forwarded() = 0;
    // The icon's own calls come in device pixels; the ones passed on keep the screen's ratio out, as the
    // other icon's engine is then asked the very question.
    static QSize LogicalSize(const QSize &size, qreal scale);
};
