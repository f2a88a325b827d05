/*
 * Carries out copy, move, rename and delete on single paths, wildcard sets and folder trees
 * without a shell. ShellFileOperation checks its arguments, picks the paths to act on and hands
 * each one to a single FileOperation. Those methods append every failure as a line to its errors
 * list instead of stopping the whole request, and the call succeeds only when that list stays
 * empty. CopyTree recurses with the device and inode of each open ancestor so that it stops at
 * link loops. Move falls back to copy-then-remove across file systems.
 */
#include "platform/system/EnumFiles.h"
#include "platform/system/QORdialogs.h"
#include "platform/system/QORpaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// The file operations the program used to hand to the shell: copying, moving, renaming and
// deleting files, wildcard sets and folder trees.

namespace {

// Identifies a folder by device and inode, so the same folder reached through a link compares
// equal.
struct FolderId
{
    dev_t dev;
    ino_t ino;
};

class FileOperation
{
public:
    // One "Cannot <what> "<path>": <reason>" line per failure, in the order they occurred.
    QStringList errors;

    bool CopyFile(const QString &src, const QString &dst);
    bool CopyTree(const QString &src, const QString &dst);
    bool Remove(const QString &path);
    bool Move(const QString &src, const QString &dst, bool isFolder);

    void Fail(const QString &what, const QString &path, const QString &reason)
    {
        errors.append(QStringLiteral("Cannot %1 \"%2\": %3").arg(what, path, reason));
    }
    void FailErrno(const QString &what, const QString &path, int err)
    {
        Fail(what, path, QString::fromLocal8Bit(std::strerror(err)));
    }

private:
    // Holds the folders currently open on the way down: pushed on entry, popped on return.
    bool CopyTreeBelow(const QString &src, const QString &dst, std::vector<FolderId> &ancestors);
};

QString JoinPath(const QString &folder, const QString &name)
{
    // Avoids a doubled separator: "/a/" and "/a" with "b" both give "/a/b"; an empty name gives
    // the folder with one trailing "/".
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

bool StatPath(const QString &path, struct stat *st)
{
    return ::stat(QFile::encodeName(path).constData(), st) == 0;
}

// The path with links resolved as far as it exists, so that a target that is still to be made
// can be compared with its source.
QString ResolvedPath(const QString &path)
{
    QFileInfo info(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    QStringList missing;
    // Climbs to the nearest existing ancestor: for "/home/u/link/new/sub" with only "/home/u/link"
    // present, missing becomes ["new", "sub"], and those names are appended after
    // canonicalFilePath resolves the link.
    while (!info.exists()) {
        missing.prepend(info.fileName());
        const QString parent = info.path();
        // At the root the parent equals the path itself, which ends the climb even when nothing
        // exists.
        if (parent == info.filePath())
            break;
        info = QFileInfo(parent);
    }
    QString resolved = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    for (const QString &part : std::as_const(missing))
        resolved = JoinPath(resolved, part);
    return resolved;
}

bool IsSameOrBelow(const QString &path, const QString &folder)
{
    // The comparison is against folder plus "/", so "/data/cards2" is not below "/data/cards",
    // while "/data/cards/x" is.
    return path == folder || path.startsWith(JoinPath(folder, QString()));
}

bool FileOperation::CopyFile(const QString &src, const QString &dst)
{
    struct stat ss = {}, ds = {};
    if (!StatPath(src, &ss)) {
        FailErrno(QStringLiteral("copy"), src, errno);
        return false;
    }
    // Device and inode catch the same file reached under another name or through a link, which a
    // comparison of path strings would miss.
    if (StatPath(dst, &ds)) {
        if (ss.st_dev == ds.st_dev && ss.st_ino == ds.st_ino) {
            Fail(QStringLiteral("copy"), src,
                 QStringLiteral("the source and the destination are the same file."));
            return false;
        }
        if (S_ISDIR(ds.st_mode)) {
            Fail(QStringLiteral("copy"), src,
                 QStringLiteral("a folder named \"%1\" is in the way.").arg(dst));
            return false;
        }
    }
    QFile in(src);
    if (!in.open(QIODevice::ReadOnly)) {
        Fail(QStringLiteral("copy"), src, in.errorString());
        return false;
    }
    // Missing parent folders of the destination are made here, which is how a wildcard copy
    // creates its target folder.
    if (!QDir().mkpath(QFileInfo(dst).path())) {
        Fail(QStringLiteral("copy"), src, QStringLiteral("the folder of \"%1\" cannot be created.").arg(dst));
        return false;
    }
    // The copy replaces an existing file only once it is complete.
    QSaveFile out(dst);
    if (!out.open(QIODevice::WriteOnly)) {
        Fail(QStringLiteral("copy"), src, out.errorString());
        return false;
    }
    // The file is copied in 64 KiB chunks; a read of 0 marks the end of the source.
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(buffer.data(), buffer.size());
        if (n < 0) {
            out.cancelWriting();
            Fail(QStringLiteral("copy"), src, in.errorString());
            return false;
        }
        if (n == 0)
            break;
        // A short write ends the loop; QSaveFile keeps the write error, so commit fails and
        // discards the partial copy instead of replacing the destination.
        if (out.write(buffer.constData(), n) != n)
            break;
    }
    if (!out.commit()) {
        Fail(QStringLiteral("copy"), src, out.errorString());
        return false;
    }
    // Keep what the shell kept: the permissions (the program must stay executable) and the
    // modification time, which synchronisation compares. File systems without either ignore them.
    const QByteArray dstPath = QFile::encodeName(dst);
    (void)::chmod(dstPath.constData(), ss.st_mode & 07777);
    // utimensat takes the access time first and the modification time second.
    const struct timespec times[2] = {ss.st_atim, ss.st_mtim};
    (void)::utimensat(AT_FDCWD, dstPath.constData(), times, 0);
    return true;
}

bool FileOperation::CopyTree(const QString &src, const QString &dst)
{
    std::vector<FolderId> ancestors;
    return CopyTreeBelow(src, dst, ancestors);
}

bool FileOperation::CopyTreeBelow(const QString &src, const QString &dst, std::vector<FolderId> &ancestors)
{
    DIR *dir = ::opendir(QFile::encodeName(src).constData());
    if (!dir) {
        FailErrno(QStringLiteral("copy"), src, errno);
        return false;
    }
    bool ok = true;
    struct stat self = {};
    ::fstat(::dirfd(dir), &self);
    // The folder is pushed before its entries are read, so a link inside it that leads back to it
    // or to any folder above is recognised.
    ancestors.push_back({self.st_dev, self.st_ino});
    if (!QDir().mkpath(dst)) {
        Fail(QStringLiteral("copy"), src, QStringLiteral("the folder \"%1\" cannot be created.").arg(dst));
        ok = false;
    }
    // The walk in this folder stops at the first failure; entries already copied stay.
    while (ok) {
        errno = 0;
        const dirent *entry = ::readdir(dir);
        if (!entry)
            break;
        const QByteArray rawName(entry->d_name);
        if (rawName == "." || rawName == "..")
            continue;
        const QString name = QFile::decodeName(rawName);
        const QString from = JoinPath(src, name);
        struct stat st = {};
        // With flags 0, fstatat follows links: a link to a file is copied as the file, and a link
        // to a folder as its tree.
        if (::fstatat(::dirfd(dir), entry->d_name, &st, 0) != 0) {
            FailErrno(QStringLiteral("copy"), from, errno);
            ok = false;
        } else if (S_ISDIR(st.st_mode)) {
            bool loop = false;
            for (const FolderId &id : ancestors)
                loop = loop || (id.dev == st.st_dev && id.ino == st.st_ino);
            // A folder already on the current path is skipped without an error, which ends link
            // cycles.
            if (!loop)
                ok = CopyTreeBelow(from, JoinPath(dst, name), ancestors) && ok;
        } else if (S_ISREG(st.st_mode)) {
            // Sockets, pipes and devices match neither branch and are skipped without an error.
            ok = CopyFile(from, JoinPath(dst, name)) && ok;
        }
    }
    // Popped on every way out after the push, so the caller's list again matches its own depth.
    ancestors.pop_back();
    ::closedir(dir);
    return ok;
}

bool FileOperation::Remove(const QString &path)
{
    const QFileInfo info(path);
    // A link to a folder is unlinked itself; the folder it leads to is left untouched.
    if (info.isDir() && !info.isSymLink()) {
        if (QDir(path).removeRecursively())
            return true;
        Fail(QStringLiteral("delete"), path,
             QStringLiteral("not everything in the folder could be deleted."));
        return false;
    }
    if (::unlink(QFile::encodeName(path).constData()) == 0)
        return true;
    FailErrno(QStringLiteral("delete"), path, errno);
    return false;
}

bool FileOperation::Move(const QString &src, const QString &dst, bool isFolder)
{
    struct stat ss = {}, ds = {};
    // Sameness is checked only when both paths exist; a missing source is left for rename to
    // report.
    if (StatPath(src, &ss) && StatPath(dst, &ds) && ss.st_dev == ds.st_dev && ss.st_ino == ds.st_ino) {
        Fail(QStringLiteral("move"), src,
             QStringLiteral("the source and the destination are the same file."));
        return false;
    }
    QDir().mkpath(QFileInfo(dst).path());
    if (::rename(QFile::encodeName(src).constData(), QFile::encodeName(dst).constData()) == 0)
        return true;
    // EXDEV means the two paths are on different file systems, which rename cannot cross; any
    // other error ends the move.
    if (errno != EXDEV) {
        FailErrno(QStringLiteral("move"), src, errno);
        return false;
    }
    // Another file system: copy, and remove the source only when the copy is complete.
    const qsizetype before = errors.size();
    const bool copied = isFolder ? CopyTree(src, dst) : CopyFile(src, dst);
    // The error count is compared as well, so the source stays in place whenever the copy reported
    // anything.
    if (!copied || errors.size() != before)
        return false;
    return Remove(src);
}

bool HasWildcards(const QString &name)
{
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

} // namespace

bool ShellFileOperation(int operation, const QString &source, const QString &target, QString *errorText)
{
    FileOperation op;
    const bool needsTarget = operation == FO_COPY || operation == FO_MOVE || operation == FO_RENAME;
    const QString what = operation == FO_COPY     ? QStringLiteral("copy")
                         : operation == FO_MOVE   ? QStringLiteral("move")
                         : operation == FO_RENAME ? QStringLiteral("rename")
                                                  : QStringLiteral("delete");
    // FO_MOVE to FO_RENAME span 1 to 4, so a value such as 0 or 5 is reported as unknown.
    if (operation < FO_MOVE || operation > FO_RENAME) {
        op.Fail(QStringLiteral("carry out operation %1 on").arg(operation), source,
                QStringLiteral("the operation is unknown."));
    } else if (source.isEmpty()) {
        op.Fail(what, source, QStringLiteral("no source was given."));
    } else if (needsTarget && target.isEmpty()) {
        // An empty target would otherwise end up meaning the current or the root folder.
        op.Fail(what, source, QStringLiteral("no destination was given."));
    } else if (HasWildcards(QFileInfo(source).fileName()) && operation != FO_RENAME) {
        // Wildcards match the files of the folder itself, never folders.
        const QFileInfo pattern(source);
        // QDir::Files keeps folders out, and Hidden adds files whose names start with a dot; only
        // names that pass MatchesFileMask are acted on.
        const QFileInfoList entries =
            QDir(pattern.path())
                .entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Unsorted);
        // A failure on one file is recorded, and the remaining matches are still processed.
        for (const QFileInfo &file : entries) {
            if (!MatchesFileMask(file.fileName(), pattern.fileName()))
                continue;
            // Each match keeps its own name inside target; a delete does not use dst.
            const QString dst = JoinPath(target, file.fileName());
            if (operation == FO_DELETE)
                op.Remove(file.filePath());
            else if (operation == FO_COPY)
                op.CopyFile(file.filePath(), dst);
            else
                op.Move(file.filePath(), dst, false);
        }
    } else {
        struct stat ss = {};
        // lstat does not follow links, so a dangling link still counts as existing here and can be
        // deleted or renamed.
        if (::lstat(QFile::encodeName(source).constData(), &ss) != 0) {
            op.FailErrno(what, source, errno);
        } else if (operation == FO_DELETE) {
            op.Remove(source);
        } else if (operation == FO_RENAME) {
            // A rename never falls back to copying; across file systems it fails with the system's
            // error.
            if (::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) != 0)
                op.FailErrno(what, source, errno);
        } else {
            const QFileInfo targetInfo(target);
            // An existing folder as target receives the source under its own name: "/a/x.qor"
            // copied to folder "/b" becomes "/b/x.qor". Otherwise target is the new path itself.
            // isDir follows links.
            const QString dst = targetInfo.isDir() ? JoinPath(target, QFileInfo(source).fileName()) : target;
            const bool isFolder = QFileInfo(source).isDir();
            // Resolving both sides keeps links or a not-yet-existing destination from hiding a
            // copy of a folder into itself, e.g. "/data" into "/data/backup".
            if (isFolder && IsSameOrBelow(ResolvedPath(dst), ResolvedPath(source))) {
                op.Fail(what, source,
                        QStringLiteral("the destination folder is the source folder or lies inside it."));
            } else if (operation == FO_COPY) {
                if (isFolder)
                    op.CopyTree(source, dst);
                else
                    op.CopyFile(source, dst);
            } else {
                op.Move(source, dst, isFolder);
            }
        }
    }
    if (op.errors.isEmpty())
        return true;
    const QString text = op.errors.join(QLatin1Char('\n'));
    if (errorText)
        *errorText = text;
    else
        ShowError(text);
    return false;
}
