/*
 * Writes byte buffers through QIODevice and QSaveFile, looping over short writes and turning each
 * failure into a readable reason. Reason prefers Qt's error text, then the errno captured right
 * after the failing call, then a free-space check. SaveWhole chains open, WriteWhole and
 * CommitWhole, while OpenReplacingLink removes a symbolic link before opening so that the save
 * file lands at the name itself.
 */
#include "platform/io/WholeWrite.h"

#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

#include <cerrno>
#include <cstring>

namespace {

QString Reason(const QIODevice &device, int systemError)
{
    const auto *file = qobject_cast<const QFileDevice *>(&device);
    const bool known = file ? file->error() != QFileDevice::NoError : !device.errorString().isEmpty();
    // Qt's placeholder text "Unknown error" is passed over in favour of the errno or the disk
    // check below.
    if (known && device.errorString() != QLatin1String("Unknown error"))
        return device.errorString();
    if (systemError != 0)
        return QString::fromLocal8Bit(std::strerror(systemError));
    // A write that stopped part-way leaves no reason behind; a full disk is the usual one.
    if (file && QStorageInfo(QFileInfo(file->fileName()).absolutePath()).bytesAvailable() == 0)
        return QString::fromLocal8Bit(std::strerror(ENOSPC));
    return QStringLiteral("the data could not be written completely");
}

} // namespace

bool WriteWhole(QIODevice &device, QByteArrayView bytes, QString *why)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        // errno is cleared before each write and read right after it, so a value left by an
        // earlier call is not reported as this write's reason.
        errno = 0;
        const qint64 n = device.write(bytes.data() + done, bytes.size() - done);
        const int systemError = errno;
        if (n <= 0) {
            if (why)
                *why = Reason(device, systemError);
            return false;
        }
        done += n;
    }
    return true;
}

bool CommitWhole(QSaveFile &file, QString *why)
{
    errno = 0;
    if (!file.flush()) {
        const int systemError = errno;
        if (why)
            *why = Reason(file, systemError);
        // After cancelWriting, commit discards the temporary file without touching the target; its
        // false result is not needed, since the flush reason is already set.
        file.cancelWriting();
        file.commit();
        return false;
    }
    errno = 0;
    if (file.commit())
        return true;
    if (why)
        *why = Reason(file, errno);
    return false;
}

bool OpenReplacingLink(QSaveFile &file, QString *why)
{
    const QFileInfo info(file.fileName());
    // Only a symbolic link is removed here; a regular file at the name stays until the commit
    // replaces it.
    if (info.isSymLink() && !QFile::remove(info.filePath())) {
        if (why)
            *why = QStringLiteral("a link at its name cannot be removed: %1")
                       .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    if (file.open(QIODevice::WriteOnly))
        return true;
    if (why)
        *why = file.errorString();
    return false;
}

bool SaveWhole(const QString &path, QByteArrayView bytes, QString *why)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (why)
            *why = file.errorString();
        return false;
    }
    if (!WriteWhole(file, bytes, why)) {
        file.cancelWriting();
        return false;
    }
    return CommitWhole(file, why);
}
