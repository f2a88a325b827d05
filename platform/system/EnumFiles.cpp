/*
 * Walks a folder tree with opendir and readdir, appending the regular files whose names match a
 * mask. EnumFiles trims the folder and the mask, then calls ListFolder, which recurses into
 * folders. The ancestors list holds the device and inode of each folder on the current path: each
 * is pushed on entry and popped on exit, so a link back to any of them is never entered.
 */
#include "platform/system/EnumFiles.h"

#include <QFile>

#include <dirent.h>
#include <sys/stat.h>
#include <vector>

namespace {

// Example: for the name "ab.c" and the mask "*.c", the "*" first takes nothing. "." then fails
// against "a" and "b", and each failure back-tracks one character. It matches at "." and then "c",
// so the result is true.
bool GlobMatch(QStringView name, QStringView mask)
{
    // Iterative matching with one back-track point for the last "*".
    qsizetype n = 0, m = 0, starMask = -1, starName = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == QLatin1Char('?') || mask[m] == name[n])) {
            ++n;
            ++m;
        } else if (m < mask.size() && mask[m] == QLatin1Char('*')) {
            starMask = m++;
            starName = n;
        } else if (starMask >= 0) {
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    // Any stars left at the end of the mask match the empty rest of the name.
    while (m < mask.size() && mask[m] == QLatin1Char('*'))
        ++m;
    return m == mask.size();
}

struct FolderId
{
    dev_t dev;
    ino_t ino;
};

QString JoinPath(const QString &folder, const QString &name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

void ListFolder(QStringList &list, const QString &folder, const QString &mask,
                std::vector<FolderId> &ancestors)
{
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return;
    struct stat self = {};
    // fstat on the open directory gives its real identity, also when the folder was reached
    // through a link.
    if (::fstat(::dirfd(dir), &self) != 0) {
        ::closedir(dir);
        return;
    }
    ancestors.push_back({self.st_dev, self.st_ino});
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray rawName(entry->d_name);
        if (rawName == "." || rawName == "..")
            continue;
        const QString name = QFile::decodeName(rawName);
        if (!MatchesFileMask(name, mask))
            continue;
        struct stat st = {};
        // With flags 0 fstatat follows links: a link to a folder is entered, and a broken link
        // fails here and is skipped.
        if (::fstatat(::dirfd(dir), entry->d_name, &st, 0) != 0)
            continue;
        const QString path = JoinPath(folder, name);
        if (S_ISDIR(st.st_mode)) {
            if (name.startsWith(QLatin1Char('.')))
                continue;
            bool loop = false;
            for (const FolderId &id : ancestors)
                loop = loop || (id.dev == st.st_dev && id.ino == st.st_ino);
            if (!loop)
                ListFolder(list, path, QStringLiteral("*.*"), ancestors);
        } else if (S_ISREG(st.st_mode)) {
            list.append(path);
        }
    }
    ancestors.pop_back();
    ::closedir(dir);
}

} // namespace

bool MatchesFileMask(const QString &name, const QString &mask)
{
    const QString n = name.toCaseFolded();
    const QString m = mask.toCaseFolded();
    if (GlobMatch(n, m))
        return true;
    // "*.*" chopped to "*" lets "README" match.
    if (m.endsWith(QLatin1String(".*")) && GlobMatch(n, QStringView(m).chopped(2)))
        return true;
    if (m.endsWith(QLatin1Char('.')) && !n.contains(QLatin1Char('.')))
        return GlobMatch(n, QStringView(m).chopped(1));
    return false;
}

void EnumFiles(QStringList &List, const QString &Folder, const QString &Mask)
{
    if (Folder.isEmpty())
        return;
    QString folder = Folder;
    // Trailing slashes are dropped, but a lone "/" is kept.
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    QString mask = Mask;
    // Only one leading separator is removed.
    if (mask.startsWith(QLatin1Char('/')) || mask.startsWith(QLatin1Char('\\')))
        mask.remove(0, 1);
    std::vector<FolderId> ancestors;
    ListFolder(List, folder, mask, ancestors);
}

void EnumFolderFiles(QStringList &List, const QString &Folder)
{
    EnumFiles(List, Folder, QStringLiteral("/*.*"));
}
