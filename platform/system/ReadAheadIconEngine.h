// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QIconEngine>
#include <QSize>
#include <QString>

#include <optional>

class tIconReadAhead;

// The icon of a file being decoded on the icon read-ahead's thread, taken from the read-ahead only when a
// picture, a size or a name is first asked of it: the window holds its icon from the start, and the picture
// is long decoded when the first one is drawn. Every answer is that of the read-ahead's icon of the file;
// only whether it is null is answered before: not null, as the toolkit's icon of a file name is not.
class tReadAheadIconEngine : public QIconEngine
{
public:
    tReadAheadIconEngine(tIconReadAhead &readAhead, QString path, QSize size);

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
    void addPixmap(const QPixmap &pixmap, QIcon::Mode mode, QIcon::State state) override;
    void addFile(const QString &fileName, const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QString key() const override;
    QIconEngine *clone() const override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QString iconName() override;
    bool isNull() override;

private:
    QIcon &Icon();

    tIconReadAhead *fReadAhead;
    QString fPath;
    QSize fSize;
    std::optional<QIcon> fIcon;
};
