// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/main/base/IconThemeIndex.h"

#include <QHash>
#include <QIcon>
#include <QIconEngine>
#include <QList>
#include <QPixmap>
#include <QSize>

#include <optional>

// An icon made of theme files, one a size, that reads a file only when a picture of its size is first drawn
// or asked for. Decoding every size of every toolbar and menu icon as it was made took a good part of the
// start-up, and most of those pictures are never shown. It answers exactly as an icon with the same files
// added: the toolkit's icon picks a file by the sizes given for the files, and so does this one.
class tThemeFilesIconEngine : public QIconEngine
{
public:
    using tFile = tIconThemeIndex::tFile;

    explicit tThemeFilesIconEngine(QList<tFile> files);

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    void addPixmap(const QPixmap &pixmap, QIcon::Mode mode, QIcon::State state) override;
    void addFile(const QString &fileName, const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QString key() const override;
    QIconEngine *clone() const override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    bool isNull() override;

    // How many of the files have been read (for tests of the start-up).
    int FilesRead() const;

private:
    // The file the toolkit's icon would take for Size; -1 where that needs every file read.
    int ChosenFile(const QSize &size) const;
    // The icon of the one file that serves Size, or of all of them.
    QIcon &IconFor(const QSize &size);
    QIcon &All();

    QList<tFile> fFiles;
    bool fAllSized = true;
    std::optional<QIcon> fAll;
    QHash<int, QIcon> fSingles;
    // Normal pixmaps the start-up's read-ahead scaled for a size, by the file they were scaled from.
    struct tScaled
    {
        int File;
        QSize Size;
        QPixmap Pixmap;
    };
    QList<tScaled> fScaled;
};
