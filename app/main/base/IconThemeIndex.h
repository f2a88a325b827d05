// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QSize>
#include <QString>

#include <utility>

// Which files of an installed icon theme hold an icon name, folder by folder in the order the theme's
// index.theme gives, one file a folder (.png before .svg before .svgz), each with the pixel size its folder
// declares. A theme comes with an icon cache (icon-theme.cache, made by the desktop's package tools) that
// answers this without listing the theme's thousands of files; the cache is used only while it is not
// older than the theme's folders, else the folders are listed.
class tIconThemeIndex
{
public:
    struct tFile
    {
        QString Path; // absolute
        QSize Size;   // invalid where the folder declares no size
    };

    // The theme installed at Root (the folder holding index.theme); empty when there is none.
    static tIconThemeIndex Read(const QString &root);
    // The same answers from listing every folder, whatever the cache says.
    static tIconThemeIndex ReadByListing(const QString &root);

    bool IsEmpty() const { return fRoot.isEmpty(); }
    bool UsesCache() const { return !fCache.isEmpty(); }
    // The files that exist for Name.
    QList<tFile> Files(const QString &name) const;

private:
    struct tFolder
    {
        QString Name;
        int Size = 0;
        int CacheIndex = -1; // the folder's number in the cache
        QSet<QString> Files; // when listed
    };

    static tIconThemeIndex ReadIndex(const QString &root);
    bool TakeCache();
    // Lists the files of every folder of the index, for a theme whose cache is not used.
    void ListFolders();
    // The cache's suffix flags of Name in each of its folders, by folder number.
    QList<std::pair<int, int>> CachedImages(const QByteArray &name) const;

    QString fRoot;
    QList<tFolder> fFolders;
    QByteArray fCache;
};
