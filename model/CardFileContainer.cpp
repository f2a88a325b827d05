#include "model/CardFileContainer.h"

#include "model/oCrdCardFile.h"
#include "platform/io/AvailableMemory.h"
#include "platform/io/WholeWrite.h"
#include "platform/zip/TZipMaster.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// The first lines are only looked at for short markers; a binary file without line breaks is
// not read whole for them.
constexpr qint64 kLineLimit = 64 * 1024;

QByteArray ReadLine(QFile &f)
{
    QByteArray line;
    char c = 0;
    while (line.size() < kLineLimit && f.getChar(&c)) {
        if (c == '\n')
            break;
        if (c == '\r') {
            char next = 0;
            if (f.peek(&next, 1) == 1 && next == '\n')
                f.getChar(&next);
            break;
        }
        line.append(c);
    }
    return line;
}

// Creates folder and its missing parents, each private to the user: a backup folder holds copies of
// card files that may themselves be private.
bool MakePrivatePath(const QString &folder)
{
    const QString path = QDir::cleanPath(QDir(folder).absolutePath());
    if (QFileInfo(path).isDir())
        return true;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash > 0 && !MakePrivatePath(path.left(slash)))
        return false;
    return QDir().mkdir(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner) ||
           QFileInfo(path).isDir();
}

QString Extension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const qsizetype slash = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    return dot > slash ? name.mid(dot) : QString();
}

int ZipArchiveVersion(const QString &fName)
{
    TZipMaster zip;
    zip.SetZipFileName(fName);
    int result = qorUnknown;
    for (const TZipEntry &entry : zip.Entries()) {
        const QString ext = Extension(entry.Name);
        if (entry.Name == QLatin1String(kCardFileEntryName))
            result = qorVersion4;
        else if (ext.toUpper() == QLatin1String(".TMP") || ext == QLatin1String(".~QO"))
            result = qorVersion2;
        else if (ext == QLatin1String(".~i"))
            result = qorVersion3;
    }
    return result;
}

} // namespace

int GetQORfileVersion(const QString &fName)
{
    const QFileInfo info(fName);
    if (!info.exists() || info.isDir())
        return qorNotFound;
    QFile f(fName);
    if (!f.open(QIODevice::ReadOnly))
        return qorUnknown;
    const QByteArray first = ReadLine(f);
    if (first.startsWith("PK")) {
        f.close();
        return ZipArchiveVersion(fName);
    }
    int result = first.contains("QB7TN Another cardfile") ? qorVersion1 : qorUnknown;
    if (first.contains("<?xml") && ReadLine(f).contains("qorcardfile version=\"4\""))
        result = qorVersion40;
    return result;
}

bool IsPlainCardFileName(const QString &fName)
{
    return QFileInfo(fName).fileName().toLower().endsWith(QLatin1String(".qorx"));
}

bool IsCardFileProtected(const QString &fName)
{
    TZipMaster zip;
    zip.SetZipFileName(fName);
    return zip.HasEncryptedEntries();
}

tCardFileReadResult ReadCompressedCardFile(const QString &fName, const QString &password, tCardFile &target,
                                           QString *error, const std::function<void()> &beforeReplace)
{
    TZipMaster zip;
    zip.SetZipFileName(fName);
    zip.SetPassword(password);
    // A wrong password fails at once instead of asking again.
    zip.SetPasswordReqCount(0);
    const int index = zip.IndexOf(QLatin1String(kCardFileEntryName));
    if (index >= 0 && !zip.Entry(index).IsRegularFile) {
        // A symbolic link stored with "zip --symlinks" holds a path, never a card file.
        if (error)
            *error =
                QStringLiteral("its entry \"%1\" is not a plain file").arg(QLatin1String(kCardFileEntryName));
        return tCardFileReadResult::Refused;
    }
    // The inflated text and the elements read from it take about twice the inflated size; an entry
    // that cannot fit is refused before inflating rather than pushing the desktop into swap. The
    // directory may understate the size, so once inflated, the elements still to be made are checked
    // against what is left.
    const auto fitsInMemory = [error](qint64 needed) {
        const qint64 available = AvailableMemory();
        if (available < 0 || needed <= available)
            return true;
        if (error)
            *error = QStringLiteral("opening it needs about %1 MB of memory, and only %2 MB are available")
                         .arg((needed + (1 << 20) - 1) >> 20)
                         .arg(available >> 20);
        return false;
    };
    // An entry claiming more than its limit is refused by the archive itself.
    if (index >= 0) {
        const TZipEntry &entry = zip.Entry(index);
        if (entry.Size <= TZipMaster::InflateLimit(entry.CompressedSize) && !fitsInMemory(2 * entry.Size))
            return tCardFileReadResult::Refused;
    }
    QByteArray bytes;
    if (!zip.ExtractFileToStream(QLatin1String(kCardFileEntryName), bytes)) {
        const TZipError code = zip.ErrorCode();
        if (error)
            *error = zip.ErrorMessage();
        if (code == TZipError::TooLarge)
            return tCardFileReadResult::Refused;
        return code == TZipError::WrongPassword || code == TZipError::PasswordRequired
                   ? tCardFileReadResult::WrongPassword
                   : tCardFileReadResult::StreamError;
    }
    if (!fitsInMemory(bytes.size()))
        return tCardFileReadResult::Refused;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    if (!target.LoadFromStream(buffer, error, beforeReplace))
        return tCardFileReadResult::Refused;
    return tCardFileReadResult::Ok;
}

bool ReadPlainCardFile(const QString &fName, tCardFile &target, QString *error,
                       const std::function<void()> &beforeReplace)
{
    return target.LoadFromFile(fName, error, beforeReplace);
}

bool WriteCardFileContainer(tCardFile &source, const QString &fName, TZipMaster &zip, QString *error)
{
    if (IsPlainCardFileName(fName)) {
        QString why;
        if (source.SaveToFile(fName, &why))
            return true;
        if (error)
            *error = QStringLiteral("cannot write \"%1\": %2").arg(QDir::toNativeSeparators(fName), why);
        return false;
    }
    const QByteArray bytes = source.SaveToBytes();
    zip.SetZipFileName(fName);
    if (zip.AddStreamToFile(QLatin1String(kCardFileEntryName), bytes, TZipWriteMode::Replace))
        return true;
    if (error)
        *error = zip.ErrorMessage();
    return false;
}

QString BackupFileName(const QString &fName, const QString &backupFolder)
{
    const QFileInfo info(fName);
    QString folder = info.absolutePath();
    if (!backupFolder.trimmed().isEmpty()) {
        const QDir dir(backupFolder);
        if (dir.exists() || MakePrivatePath(dir.absolutePath()))
            folder = dir.absolutePath();
    }
    return QDir(folder).filePath(info.fileName() + QStringLiteral(".bak"));
}

bool CreateBackupCopy(const QString &fName, const QString &backupFolder, QString *error)
{
    const QFileInfo info(fName);
    if (!info.exists() || !info.isFile())
        return true;
    const QString target = BackupFileName(fName, backupFolder);
    const auto fail = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("The backup copy \"%1\" could not be made: %2")
                         .arg(QDir::toNativeSeparators(target), why);
        return false;
    };
    if (QFileInfo(target).canonicalFilePath() == info.canonicalFilePath())
        return fail(QStringLiteral("it is the file itself"));
    QFile in(fName);
    if (!in.open(QIODevice::ReadOnly))
        return fail(in.errorString());
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return fail(out.errorString());
    // The copy is as private as the file it copies.
    if (!out.setPermissions(in.permissions()))
        return fail(out.errorString());
    QByteArray chunk;
    while (!in.atEnd()) {
        chunk = in.read(1 << 20);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            return fail(in.errorString());
        QString why;
        if (!WriteWhole(out, chunk, &why))
            return fail(why);
    }
    if (in.error() != QFileDevice::NoError)
        return fail(in.errorString());
    QString why;
    if (!CommitWhole(out, &why))
        return fail(why);
    return true;
}
