#include "model/CardFileContainer.h"

#include "model/oCrdCardFile.h"
#include "model/xmltree/RVXMLBase.h"
#include "model/xmltree/RVXMLInternal.h"
#include "platform/io/AvailableMemory.h"
#include "platform/io/WholeWrite.h"
#include "platform/zip/TZipMaster.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <memory>

namespace {

// Counts what decoding bytes handed in piece by piece as UTF-8 replaces by U+FFFD: a sequence cut at the
// end of one piece is completed by the next.
class tUtf8RepairCounter
{
public:
    void Add(QByteArrayView piece)
    {
        QByteArray bytes = fCarry + piece.toByteArray();
        fCarry.clear();
        // A lead byte among the last three whose sequence runs past the end waits for the next piece.
        for (qsizetype back = 1; back <= 3 && back <= bytes.size(); ++back) {
            const auto c = static_cast<unsigned char>(bytes[bytes.size() - back]);
            if ((c & 0xC0) == 0x80)
                continue;
            const qsizetype length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
            if (length > back) {
                fCarry = bytes.right(back);
                bytes.chop(back);
            }
            break;
        }
        Count(bytes);
    }
    int Finish()
    {
        Count(fCarry);
        fCarry.clear();
        return fRepairs;
    }

private:
    void Count(QByteArrayView bytes)
    {
        if (rvxml::IsWellFormedUtf8(bytes))
            return;
        const qsizetype replaced = QString::fromUtf8(bytes).count(QChar::ReplacementCharacter);
        // A replacement character the text held already was no repair.
        const qsizetype present = QByteArrayView(bytes).count(QByteArrayView("\xEF\xBF\xBD"));
        fRepairs += static_cast<int>(std::max<qsizetype>(0, replaced - present));
    }

    QByteArray fCarry;
    int fRepairs = 0;
};

// A file read through this device has its invalid UTF-8 counted on the way.
class tUtf8CountingDevice : public QIODevice
{
public:
    explicit tUtf8CountingDevice(QIODevice &source)
        : fSource(source)
    {}
    bool isSequential() const override { return true; }
    tUtf8RepairCounter &Repairs() { return fRepairs; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 n = fSource.read(data, maxSize);
        if (n > 0)
            fRepairs.Add(QByteArrayView(data, n));
        else if (n < 0)
            setErrorString(fSource.errorString());
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }
    bool atEnd() const override { return fSource.atEnd(); }

private:
    QIODevice &fSource;
    tUtf8RepairCounter fRepairs;
};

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

QFileDevice::Permissions OwnerPart(QFileDevice::Permissions mode)
{
    return mode & (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

bool IsEncrypting(const TZipMaster &zip)
{
    return zip.AddEncrypt() && !zip.Password().isEmpty();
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
    // Never opened: a named pipe would wait for a writer.
    if (!info.isFile())
        return qorUnknown;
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

bool IsPrivateCardFile(const QString &fName, const TZipMaster &protection)
{
    if (IsEncrypting(protection))
        return true;
    const QFileInfo info(fName);
    return !fName.isEmpty() && info.isFile() &&
           !(info.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther));
}

tCardFileReadResult ReadCompressedCardFile(const QString &fName, const QString &password, tCardFile &target,
                                           QString *error, const std::function<void()> &beforeReplace,
                                           int *repairedUtf8)
{
    TZipMaster zip;
    zip.SetZipFileName(fName);
    zip.SetPassword(password);
    // A wrong password fails at once instead of asking again.
    zip.SetPasswordReqCount(0);
    // Two entries of the card file's name: readers of the archive would differ on which one is the
    // file, so neither is taken.
    const auto &entries = zip.Entries();
    const auto named = std::count_if(entries.begin(), entries.end(), [](const TZipEntry &entry) {
        return entry.Name == QLatin1String(kCardFileEntryName);
    });
    if (named > 1) {
        if (error)
            *error = QStringLiteral(
                         "it holds %1 entries named \"%2\", and which one is the card file cannot be told")
                         .arg(named)
                         .arg(QLatin1String(kCardFileEntryName));
        return tCardFileReadResult::Refused;
    }
    const int index = zip.IndexOf(QLatin1String(kCardFileEntryName));
    if (index >= 0 && !zip.Entry(index).IsRegularFile) {
        // A symbolic link stored with "zip --symlinks" holds a path, never a card file.
        if (error)
            *error =
                QStringLiteral("its entry \"%1\" is not a plain file").arg(QLatin1String(kCardFileEntryName));
        return tCardFileReadResult::Refused;
    }
    // The elements read from the entry take up to about twice its inflated size; an entry that cannot
    // fit is refused before inflating rather than pushing the desktop into swap. The directory may
    // understate the size: the reader then hands on nothing beyond the claimed size before the whole
    // entry was inflated within the archive's limits.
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
    const auto failed = [error](TZipError code, const QString &message) {
        if (error)
            *error = message;
        if (code == TZipError::TooLarge)
            return tCardFileReadResult::Refused;
        return code == TZipError::WrongPassword || code == TZipError::PasswordRequired
                   ? tCardFileReadResult::WrongPassword
                   : tCardFileReadResult::StreamError;
    };
    // The entry is parsed as it inflates: the inflated text is never held whole beside its elements.
    for (int passwordForm = 0;;) {
        const std::unique_ptr<TZipEntryReader> entry =
            zip.OpenEntryReader(QLatin1String(kCardFileEntryName), passwordForm);
        if (!entry)
            return failed(zip.ErrorCode(), zip.ErrorMessage());
        tUtf8CountingDevice counted(*entry);
        counted.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        QString why;
        if (target.LoadFromStream(counted, &why, beforeReplace)) {
            if (repairedUtf8)
                *repairedUtf8 = target.XMLTree->IsUTF8() ? counted.Repairs().Finish() : 0;
            return tCardFileReadResult::Ok;
        }
        // One wrong password in 256 passes the check at the start and fails only in the data; the
        // password's other form may still be the right one.
        if (entry->ErrorCode() == TZipError::WrongPassword && entry->PasswordForm() >= 0) {
            passwordForm = entry->PasswordForm() + 1;
            continue;
        }
        if (entry->ErrorCode() != TZipError::None)
            return failed(entry->ErrorCode(), entry->ErrorMessage());
        if (error)
            *error = why;
        return tCardFileReadResult::Refused;
    }
}

bool ReadPlainCardFile(const QString &fName, tCardFile &target, QString *error,
                       const std::function<void()> &beforeReplace, int *repairedUtf8)
{
    QFile f(fName);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    tUtf8CountingDevice counted(f);
    counted.open(QIODevice::ReadOnly);
    if (!target.LoadFromStream(counted, error, beforeReplace))
        return false;
    if (repairedUtf8)
        *repairedUtf8 = target.XMLTree->IsUTF8() ? counted.Repairs().Finish() : 0;
    return true;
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
    zip.SetZipFileName(fName);
    // The XML goes into the archive as it is written: it is never held whole beside the cards.
    const auto write = [&source](QIODevice &device, QString *why) {
        return source.SaveToStream(device, why);
    };
    if (zip.AddStreamToFile(QLatin1String(kCardFileEntryName), write, TZipWriteMode::Replace))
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

bool CreateBackupCopy(const QString &fName, const QString &backupFolder, QString *error, bool ownerOnly)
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
    QString openError;
    if (!OpenReplacingLink(out, &openError))
        return fail(openError);
    // The copy is as private as the file it copies.
    if (!out.setPermissions(ownerOnly ? OwnerPart(in.permissions()) : in.permissions()))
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

bool WriteCardFileBackup(tCardFile &source, const QString &fName, const QString &backupFolder,
                         const TZipMaster &protection, QString *error)
{
    const QString target = BackupFileName(fName, backupFolder);
    const auto fail = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("The backup copy \"%1\" could not be made: %2")
                         .arg(QDir::toNativeSeparators(target), why);
        return false;
    };
    const QFileInfo info(fName);
    if (info.exists() && QFileInfo(target).canonicalFilePath() == info.canonicalFilePath())
        return fail(QStringLiteral("it is the file itself"));
    QFileDevice::Permissions mode =
        info.exists() ? QFile::permissions(fName) : QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // Written as it is made, like a save: the XML is never held whole beside the cards.
    if (IsPlainCardFileName(fName)) {
        QSaveFile out(target);
        QString openError;
        if (!OpenReplacingLink(out, &openError))
            return fail(openError);
        if (!out.setPermissions(mode))
            return fail(out.errorString());
        QString why;
        if (!source.SaveToStream(out, &why) || !CommitWhole(out, &why))
            return fail(why);
        return true;
    }
    TZipMaster zip;
    zip.SetPassword(protection.Password());
    zip.SetAddEncrypt(protection.AddEncrypt());
    zip.SetReplaceLink(true);
    zip.SetZipFileName(target);
    if (IsEncrypting(zip))
        mode = OwnerPart(mode);
    const auto write = [&source](QIODevice &device, QString *why) {
        return source.SaveToStream(device, why);
    };
    if (!zip.AddStreamToFile(QLatin1String(kCardFileEntryName), write, TZipWriteMode::Replace))
        return fail(zip.ErrorMessage());
    if (!QFile::setPermissions(target, mode))
        return fail(QStringLiteral("its mode cannot be set"));
    return true;
}

bool CreateProtectedBackupCopy(const QString &fName, const QString &backupFolder, const QString &readPassword,
                               const TZipMaster &protection, QString *error)
{
    const QFileInfo info(fName);
    if (!info.exists() || !info.isFile())
        return true;
    const QString target = BackupFileName(fName, backupFolder);
    if (QFileInfo(target).canonicalFilePath() == info.canonicalFilePath()) {
        if (error)
            *error = QStringLiteral("The backup copy \"%1\" could not be made: it is the file itself")
                         .arg(QDir::toNativeSeparators(target));
        return false;
    }
    // A backup that cannot be protected is not left behind readable.
    const auto fail = [&](const QString &why) {
        QFile::remove(target);
        if (error)
            *error = QStringLiteral("The backup copy \"%1\" could not be made: %2")
                         .arg(QDir::toNativeSeparators(target), why);
        return false;
    };
    TZipMaster source;
    source.SetZipFileName(fName);
    source.SetPassword(readPassword);
    source.SetPasswordReqCount(0);
    if (source.Count() == 0)
        return fail(
            QStringLiteral("\"%1\" is no zip archive to protect").arg(QDir::toNativeSeparators(fName)));
    TZipMaster backup;
    backup.SetPassword(protection.Password());
    backup.SetAddEncrypt(true);
    backup.SetReplaceLink(true);
    backup.SetZipFileName(target);
    TZipWriteMode mode = TZipWriteMode::Replace;
    for (const TZipEntry &entry : source.Entries()) {
        if (entry.IsFolder || !entry.IsRegularFile)
            continue;
        // The entry goes from one archive into the other as it inflates, never held whole. One wrong
        // password in 256 passes the check at the start: the password's next form may still open it.
        for (int passwordForm = 0;;) {
            const std::unique_ptr<TZipEntryReader> reader = source.OpenEntryReader(entry.Name, passwordForm);
            if (!reader)
                return fail(source.ErrorMessage());
            const auto copy = [&reader](QIODevice &device, QString *why) {
                QByteArray chunk(256 * 1024, Qt::Uninitialized);
                for (;;) {
                    const qint64 n = reader->read(chunk.data(), chunk.size());
                    if (n < 0) {
                        *why = reader->ErrorMessage();
                        return false;
                    }
                    if (n == 0)
                        return true;
                    if (!WriteWhole(device, QByteArrayView(chunk.constData(), n), why))
                        return false;
                }
            };
            if (backup.AddStreamToFile(entry.Name, copy, mode))
                break;
            if (reader->ErrorCode() == TZipError::WrongPassword && reader->PasswordForm() >= 0) {
                passwordForm = reader->PasswordForm() + 1;
                continue;
            }
            return fail(reader->ErrorCode() != TZipError::None ? reader->ErrorMessage()
                                                               : backup.ErrorMessage());
        }
        mode = TZipWriteMode::Update;
    }
    if (!QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return fail(QStringLiteral("its mode cannot be set"));
    return true;
}

bool RemoveBackupCopy(const QString &fName, const QString &backupFolder, QString *error)
{
    const QString target = BackupFileName(fName, backupFolder);
    const QFileInfo info(target);
    if (!info.exists() && !info.isSymLink())
        return true;
    if (info.canonicalFilePath() == QFileInfo(fName).canonicalFilePath() && !info.isSymLink())
        return true;
    QFile backup(target);
    if (backup.remove())
        return true;
    if (error)
        *error = QStringLiteral("The older backup copy \"%1\" could not be removed: %2")
                     .arg(QDir::toNativeSeparators(target), backup.errorString());
    return false;
}
