/*
 * Answers where the program's files live and whether it runs in portable mode. Removable-media
 * questions go through FindMountOf and IsOnRemovableMedia, which read the mount table on each
 * call. The folder functions map the few shell identifiers onto QStandardPaths locations. The
 * private temporary folder is made or checked by OwnPrivateFolder, which accepts only a folder
 * owned by the effective user.
 */
#include "platform/system/QORpaths.h"

#include "platform/system/RemovableDrives.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool IsRemovableDrive(const QString &drive)
{
    return !drive.isEmpty() && IsOnRemovableMedia(drive);
}

static QString ProgramFilePath()
{
    // Before the application object exists, the kernel's link to the running executable gives the
    // path; canonicalFilePath gives empty when it cannot be resolved.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

bool IsPortableProgramFile(const QString &programFile)
{
    if (!IsRemovableDrive(programFile))
        return false;
    const QString folder = QFileInfo(programFile).absolutePath();
    TMountEntry mount;
    // A read-only mount gives false even when the folder's own permission bits would allow
    // writing.
    if (FindMountOf(folder, &mount) && mount.ReadOnly)
        return false;
    return ::access(QFile::encodeName(folder).constData(), W_OK) == 0;
}

bool IsRunningFromRemovableDrive()
{
    return IsPortableProgramFile(ProgramFilePath());
}

QString WhyNotARegularFile(const QString &path)
{
    struct stat st
    {
    };
    // stat follows links, so a link to a folder reports the folder; a missing path gives empty,
    // leaving the missing-file report to the caller.
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    if (S_ISREG(st.st_mode))
        return {};
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("it is a folder, not a file");
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("it is a named pipe, not a file");
    if (S_ISSOCK(st.st_mode))
        return QStringLiteral("it is a socket, not a file");
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return QStringLiteral("it is a device, not a file");
    return QStringLiteral("it is not a regular file");
}

QString GetTempDir()
{
    const QString temp = QDir::tempPath();
    if (temp.isEmpty())
        return QString();
    // A trailing slash is added only when absent, e.g. "/tmp" becomes "/tmp/".
    return temp.endsWith(QLatin1Char('/')) ? temp : temp + QLatin1Char('/');
}

namespace {

// Folder, made when missing, as a real folder of ours with mode 0700 (with a trailing "/"); empty when it
// cannot be.
QString OwnPrivateFolder(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder);
    // EEXIST is accepted so that the folder left by an earlier run or another instance is reused;
    // a umask may narrow the 0700, which the fchmod below restores.
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return QString();
    // Another user may have made the name first, in a folder everybody writes to: only a real
    // folder we own is used, never a link.
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return QString();
    struct stat st = {};
    // fstat on the opened descriptor checks the very object that was opened, not whatever the name
    // points to afterwards.
    bool ok = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
    // The 07777 mask also catches setuid, setgid and sticky bits: a folder at 01700 is reset to
    // 0700.
    if (ok && (st.st_mode & 07777) != 0700)
        ok = ::fchmod(fd, 0700) == 0;
    ::close(fd);
    return ok ? folder + QLatin1Char('/') : QString();
}

} // namespace

// The per-user runtime folder of the session when there is one: it is private, on a memory file system and
// cleaned at logout. Otherwise a folder of our own in the temporary folder.
QString GetPrivateTempDir()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // A relative XDG_RUNTIME_DIR is ignored; it and a runtime subfolder that fails the checks both
    // fall back to the temporary folder.
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime)) {
        const QString folder = OwnPrivateFolder(QDir::cleanPath(runtime) + QStringLiteral("/qorCardfile"));
        if (!folder.isEmpty())
            return folder;
    }
    const QString temp = GetTempDir();
    if (temp.isEmpty())
        return QString();
    // The effective user ID keeps users apart in a shared temporary folder, e.g.
    // "/tmp/qorCardfile-1000/" for user 1000.
    return OwnPrivateFolder(temp + QStringLiteral("qorCardfile-%1").arg(::geteuid()));
}

QString GetSpecialFolder(int csidl)
{
    QStandardPaths::StandardLocation location;
    switch (csidl) {
    case CSIDL_PERSONAL:
        location = QStandardPaths::DocumentsLocation;
        break;
    case CSIDL_APPDATA:
        location = QStandardPaths::GenericConfigLocation;
        break;
    case CSIDL_COMMON_APPDATA:
        location = QStandardPaths::GenericDataLocation;
        break;
    default:
        return QString();
    }
    QString path = QStandardPaths::writableLocation(location);
    // Trailing separators are removed, but a lone "/" is kept so that the root remains a path.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

QString GetMyDocumentsFolder()
{
    return GetSpecialFolder(CSIDL_PERSONAL);
}

QString GetAppDataFolder()
{
    return GetSpecialFolder(CSIDL_APPDATA);
}

QString GetCommonAppDataFolder()
{
    return GetSpecialFolder(CSIDL_COMMON_APPDATA);
}

bool ShellCopy(const QString &source, const QString &target, QString *errorText)
{
    return ShellFileOperation(FO_COPY, source, target, errorText);
}
