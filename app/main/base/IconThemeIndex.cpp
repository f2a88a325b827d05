// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main/base/IconThemeIndex.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>

#include <optional>
#include <sys/stat.h>

namespace {

// The cache's layout: big-endian numbers; a header of two 16-bit version numbers, then the offsets of the
// name hash and of the folder list; each hash entry chains to the next of its bucket and names its images,
// each image a folder number and flags telling which suffixes the name has there.
constexpr quint16 kCacheMajorVersion = 1;
constexpr int kHasPng = 4;
constexpr int kHasSvg = 2;
constexpr quint32 kNoEntry = 0xFFFFFFFF;

bool Read16(const QByteArray &data, quint32 offset, quint16 &value)
{
    if (quint64(offset) + 2 > quint64(data.size()))
        return false;
    const auto *p = reinterpret_cast<const uchar *>(data.constData()) + offset;
    value = quint16(p[0] << 8 | p[1]);
    return true;
}

bool Read32(const QByteArray &data, quint32 offset, quint32 &value)
{
    if (quint64(offset) + 4 > quint64(data.size()))
        return false;
    const auto *p = reinterpret_cast<const uchar *>(data.constData()) + offset;
    value = quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | quint32(p[3]);
    return true;
}

// A string of the cache, ending at its nul; nothing when it runs past the end.
bool ReadString(const QByteArray &data, quint32 offset, QByteArray &value)
{
    if (offset >= quint32(data.size()))
        return false;
    const qsizetype end = data.indexOf('\0', offset);
    if (end < 0)
        return false;
    value = data.mid(offset, end - offset);
    return true;
}

// The hash the cache's writer files names under, over the name's bytes taken as signed.
quint32 NameHash(const QByteArray &name)
{
    if (name.isEmpty())
        return 0;
    quint32 h = quint32(qint32(static_cast<signed char>(name[0])));
    for (qsizetype i = 1; i < name.size(); ++i)
        h = (h << 5) - h + quint32(qint32(static_cast<signed char>(name[i])));
    return h;
}

std::optional<timespec> ModificationTime(const QString &path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return info.st_mtim;
}

bool Older(const timespec &a, const timespec &b)
{
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// What the start-up wants of a theme's index: the folders the "Icon Theme" section lists and the size each
// folder's own section gives. A general settings reader took as long as the rest of the icon look-up
// together on a large theme's index, going through every translated name of it.
struct tIndexEntries
{
    QStringList Directories;
    QHash<QString, int> Sizes;
};

// Lines are "[section]" or "key=value", blanks around either ignored, comments starting with ";" or "#"; a
// key given twice in a section counts the last time. The folder list is split at its commas; a folder
// whose size is missing or not a number has size 0.
tIndexEntries ReadIndexEntries(const QByteArray &data)
{
    tIndexEntries entries;
    QByteArray section;
    qsizetype start = 0;
    while (start < data.size()) {
        qsizetype end = data.indexOf('\n', start);
        if (end < 0)
            end = data.size();
        const QByteArray line = QByteArray::fromRawData(data.constData() + start, end - start).trimmed();
        start = end + 1;
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#'))
            continue;
        if (line.startsWith('[')) {
            const qsizetype close = line.indexOf(']');
            section = close < 0 ? QByteArray() : line.mid(1, close - 1).trimmed();
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (equals < 0)
            continue;
        const QByteArray key = line.left(equals).trimmed();
        const QByteArray value = line.mid(equals + 1).trimmed();
        if (section == "Icon Theme" && key == "Directories") {
            entries.Directories.clear();
            for (const QByteArray &folder : value.split(',')) {
                if (const QByteArray name = folder.trimmed(); !name.isEmpty())
                    entries.Directories.append(QString::fromUtf8(name));
            }
        } else if (key == "Size" && !section.isEmpty()) {
            bool ok = false;
            const int size = value.toInt(&ok);
            entries.Sizes.insert(QString::fromUtf8(section), ok ? size : 0);
        }
    }
    return entries;
}

} // namespace

tIconThemeIndex tIconThemeIndex::ReadIndex(const QString &root)
{
    tIconThemeIndex theme;
    const QDir rootDir(root);
    const QString indexFile = rootDir.filePath(QStringLiteral("index.theme"));
    if (!QFileInfo::exists(indexFile))
        return theme;
    theme.fRoot = rootDir.absolutePath();
    QFile file(indexFile);
    if (!file.open(QIODevice::ReadOnly))
        return theme;
    const tIndexEntries index = ReadIndexEntries(file.readAll());
    for (const QString &folder : index.Directories)
        theme.fFolders.append({folder, index.Sizes.value(folder, 0), -1, {}});
    return theme;
}

tIconThemeIndex tIconThemeIndex::Read(const QString &root)
{
    tIconThemeIndex theme = ReadIndex(root);
    if (!theme.IsEmpty() && !theme.TakeCache())
        theme.ListFolders();
    return theme;
}

tIconThemeIndex tIconThemeIndex::ReadByListing(const QString &root)
{
    tIconThemeIndex theme = ReadIndex(root);
    theme.ListFolders();
    return theme;
}

void tIconThemeIndex::ListFolders()
{
    const QDir rootDir(fRoot);
    for (tFolder &folder : fFolders) {
        // Names only: asking each entry's type would cost a file-system call each. A name is checked for
        // existence when it is used.
        QDirIterator it(rootDir.filePath(folder.Name),
                        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        while (it.hasNext())
            folder.Files.insert(it.nextFileInfo().fileName());
    }
}

// The cache is taken when it is whole, of a version known here, and not older than the theme's folder or any
// folder it describes; a folder of the index it does not describe must not exist.
bool tIconThemeIndex::TakeCache()
{
    const QString cachePath = QDir(fRoot).filePath(QStringLiteral("icon-theme.cache"));
    const std::optional<timespec> cacheTime = ModificationTime(cachePath);
    const std::optional<timespec> rootTime = ModificationTime(fRoot);
    if (!cacheTime || !rootTime || Older(*cacheTime, *rootTime))
        return false;
    QFile file(cachePath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    quint16 major = 0;
    quint32 hashOffset = 0;
    quint32 folderListOffset = 0;
    quint32 folderCount = 0;
    if (!Read16(data, 0, major) || major != kCacheMajorVersion || !Read32(data, 4, hashOffset) ||
        !Read32(data, 8, folderListOffset) || !Read32(data, folderListOffset, folderCount))
        return false;
    QHash<QString, int> numbers;
    for (quint32 i = 0; i < folderCount; ++i) {
        quint32 nameOffset = 0;
        QByteArray name;
        if (!Read32(data, folderListOffset + 4 + 4 * i, nameOffset) || !ReadString(data, nameOffset, name))
            return false;
        const QString folder = QFile::decodeName(name);
        const std::optional<timespec> folderTime = ModificationTime(QDir(fRoot).filePath(folder));
        if (folderTime && Older(*cacheTime, *folderTime))
            return false;
        numbers.insert(folder, int(i));
    }
    for (tFolder &folder : fFolders) {
        folder.CacheIndex = numbers.value(folder.Name, -1);
        if (folder.CacheIndex < 0 && ModificationTime(QDir(fRoot).filePath(folder.Name)))
            return false;
    }
    quint32 buckets = 0;
    if (!Read32(data, hashOffset, buckets) || buckets == 0 ||
        quint64(hashOffset) + 4 + 4 * quint64(buckets) > quint64(data.size()))
        return false;
    fCache = data;
    return true;
}

QList<std::pair<int, int>> tIconThemeIndex::CachedImages(const QByteArray &name) const
{
    QList<std::pair<int, int>> images;
    quint32 hashOffset = 0;
    quint32 buckets = 0;
    Read32(fCache, 4, hashOffset);
    Read32(fCache, hashOffset, buckets);
    quint32 entry = kNoEntry;
    if (!Read32(fCache, hashOffset + 4 + 4 * (NameHash(name) % buckets), entry))
        return images;
    // A damaged chain could run in a circle: no chain is longer than the cache has room for entries.
    for (qsizetype steps = 0; entry != kNoEntry && steps < fCache.size() / 12; ++steps) {
        quint32 next = kNoEntry;
        quint32 nameOffset = 0;
        quint32 imageList = 0;
        QByteArray entryName;
        if (!Read32(fCache, entry, next) || !Read32(fCache, entry + 4, nameOffset) ||
            !Read32(fCache, entry + 8, imageList) || !ReadString(fCache, nameOffset, entryName))
            break;
        if (entryName == name) {
            quint32 count = 0;
            Read32(fCache, imageList, count);
            for (quint32 i = 0; i < count; ++i) {
                quint16 folder = 0;
                quint16 flags = 0;
                if (!Read16(fCache, imageList + 4 + 8 * i, folder) ||
                    !Read16(fCache, imageList + 6 + 8 * i, flags))
                    break;
                images.append({folder, flags});
            }
            break;
        }
        entry = next;
    }
    return images;
}

QList<tIconThemeIndex::tFile> tIconThemeIndex::Files(const QString &name) const
{
    QList<tFile> files;
    if (IsEmpty())
        return files;
    const QList<std::pair<int, int>> cached =
        UsesCache() ? CachedImages(QFile::encodeName(name)) : QList<std::pair<int, int>>();
    const QDir root(fRoot);
    for (const tFolder &folder : fFolders) {
        int flags = 0;
        if (UsesCache()) {
            for (const auto &[number, imageFlags] : cached)
                if (number == folder.CacheIndex)
                    flags = imageFlags;
            if (!flags)
                continue;
        }
        // The cache records no compressed pictures; the toolkit's own theme lookup, reading the same cache,
        // finds none either.
        for (const auto &[suffix, flag] : {std::pair{".png", kHasPng}, {".svg", kHasSvg}, {".svgz", 0}}) {
            const QString file = name + QLatin1String(suffix);
            if (UsesCache() ? !(flags & flag) : !folder.Files.contains(file))
                continue;
            const QString path = root.filePath(folder.Name + QLatin1Char('/') + file);
            if (QFileInfo::exists(path)) {
                files.append({path, folder.Size > 0 ? QSize(folder.Size, folder.Size) : QSize()});
                break;
            }
        }
    }
    return files;
}
