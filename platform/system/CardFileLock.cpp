#include "platform/system/CardFileLock.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Descriptor 0 is a valid descriptor here, so "nothing held" is -1.
int heldDescriptor = -1;

int OpenCloseOnExec(const QByteArray &path, int flags)
{
    int fd;
    do {
        fd = ::open(path.constData(), flags | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

int LockNoWait(int fd, int operation)
{
    int rc;
    do {
        rc = ::flock(fd, operation | LOCK_NB);
    } while (rc < 0 && errno == EINTR);
    return rc;
}

// The hold ends when the program shuts down.
struct ReleaseAtExit
{
    ~ReleaseAtExit() { ReleaseCardFileLock(); }
} releaseAtExit;

} // namespace

void HoldCardFileLock(const QString &FileName)
{
    ReleaseCardFileLock();
    if (FileName.isEmpty())
        return;
    const int fd = OpenCloseOnExec(QFile::encodeName(FileName), O_RDONLY);
    if (fd < 0)
        return;
    // A shared lock: other readers may hold the file too, writers (who take an exclusive lock)
    // are refused. A file some process holds exclusively is not ours to hold.
    if (LockNoWait(fd, LOCK_SH) != 0) {
        ::close(fd);
        return;
    }
    heldDescriptor = fd;
}

void ReleaseCardFileLock()
{
    if (heldDescriptor >= 0)
        ::close(heldDescriptor);
    heldDescriptor = -1;
}

int CardFileLockHandle()
{
    return heldDescriptor;
}

int CheckFileAccess(const QString &FileName)
{
    if (FileName.isEmpty())
        return ERROR_FILE_NOT_FOUND;
    const QByteArray path = QFile::encodeName(FileName);
    struct stat st = {};
    if (::stat(path.constData(), &st) != 0)
        return (errno == ENOENT || errno == ENOTDIR) ? ERROR_FILE_NOT_FOUND
               : errno == EACCES                     ? ERROR_ACCESS_DENIED
                                                     : ERROR_GEN_FAILURE;
    // The write bits stand for the read-only attribute: root could open the file anyway, but it
    // is still a read-only file to the user.
    if (S_ISDIR(st.st_mode) || (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return ERROR_ACCESS_DENIED;
    const int fd = OpenCloseOnExec(path, O_RDWR);
    if (fd < 0) {
        switch (errno) {
        case ENOENT:
        case ENOTDIR:
            return ERROR_FILE_NOT_FOUND;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
        case ETXTBSY:
            return ERROR_ACCESS_DENIED;
        default:
            return ERROR_GEN_FAILURE;
        }
    }
    // Our own descriptor is a separate open file description, so this also sees the hold this
    // process keeps with HoldCardFileLock.
    const int rc = LockNoWait(fd, LOCK_EX);
    const int lockError = errno;
    ::close(fd);
    // A file system without flock support still lets the file be written.
    return rc != 0 && lockError == EWOULDBLOCK ? ERROR_SHARING_VIOLATION : ERROR_SUCCESS;
}

QString SysErrorMessage(int code)
{
    switch (code) {
    case ERROR_SUCCESS:
        return QStringLiteral("The operation completed successfully.");
    case ERROR_FILE_NOT_FOUND:
        return QStringLiteral("The system cannot find the file specified.");
    case ERROR_ACCESS_DENIED:
        return QStringLiteral("Access is denied.");
    case ERROR_GEN_FAILURE:
        return QStringLiteral("A device attached to the system is not functioning.");
    case ERROR_SHARING_VIOLATION:
        return QStringLiteral(
            "The process cannot access the file because it is being used by another process.");
    default:
        return QStringLiteral("System error %1.").arg(code);
    }
}
