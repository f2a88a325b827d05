#pragma once

#include "platform/zip/ZipTypes.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

struct zip;
struct zip_file;
class TZipDeflater;
class TZipEntrySink;

// Writes an entry's bytes into the device it is handed; false (with *why when there is a reason to
// give) abandons the entry.
using TZipEntryWriter = std::function<bool(QIODevice &device, QString *why)>;

// One entry of an archive read piece by piece as a sequential device, inflated (and decrypted) as it
// is read, so that the entry is never held whole; made by TZipMaster::OpenEntryReader. Only a read
// that reaches the end (read() answering 0) has seen the whole entry with its checksum right.
//
// The same limits hold as for extracting: a read fails with TooLarge once the entry inflates beyond
// its limit. An entry inflating beyond the size its directory claims keeps what comes beyond that
// size back, inflated into memory up to its limit, until the whole entry is read, so that a reader
// trusting the claimed size is never handed more than it.
// A failed read leaves ErrorCode() and ErrorMessage(), with TZipMaster's words, and errorString().
class TZipEntryReader : public QIODevice
{
public:
    ~TZipEntryReader() override;
    TZipEntryReader(const TZipEntryReader &) = delete;
    TZipEntryReader &operator=(const TZipEntryReader &) = delete;

    bool isSequential() const override { return true; }
    TZipError ErrorCode() const { return fErrorCode; }
    QString ErrorMessage() const { return fErrorMessage; }
    // Which of the password's forms opened the entry (see OpenEntryReader), -1 for none.
    int PasswordForm() const { return fPasswordForm; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    friend class TZipMaster;
    TZipEntryReader(zip *archive, zip_file *file, const TZipEntry &entry, qint64 limit, QString where,
                    int passwordForm);
    qint64 Inflate(char *data, qint64 maxSize);
    bool HoldBackTheRest();
    qint64 Fail(int result, const QString &detail);
    qint64 OutOfMemory();
    qint64 SetFailure(TZipError code, const QString &message);

    zip *fArchive;
    zip_file *fFile;
    TZipEntry fEntry;
    qint64 fLimit;
    QString fWhere;
    int fPasswordForm;
    qint64 fTotal = 0;
    bool fEnded = false;
    QByteArray fHeld;
    qsizetype fHeldRead = 0;
    bool fHolding = false;
    TZipError fErrorCode = TZipError::None;
    QString fErrorMessage;
};

// The archive component: one zip file name, its directory, and the protection state
// (Password and AddEncrypt) that the next add operation uses.
//
// Every operation opens the archive, works and closes it again; nothing stays open between
// calls. Every operation first clears the error, and a failing one leaves a TZipError code and
// an English message naming the file or entry (ErrorCode(), ErrorMessage()).
//
// Reading never writes outside the target folder: entry names pass through
// ZipSafeRelativePath. Writing builds the new archive completely, then writes it to a
// temporary file beside the target and renames that over the target, so a failed write leaves
// the previous archive exactly as it was.
class TZipMaster
{
public:
    TZipMaster();
    ~TZipMaster();
    TZipMaster(const TZipMaster &) = delete;
    TZipMaster &operator=(const TZipMaster &) = delete;

    // The archive; setting it reads its directory (a missing file gives an empty directory
    // and the error FileNotFound, which an add operation then simply creates).
    QString ZipFileName() const { return fZipFileName; }
    void SetZipFileName(const QString &fileName);
    // Reads the directory again; false (with the error set) when the file cannot be listed.
    bool Refresh();

    // The directory as last read, entries in stored order.
    int Count() const { return static_cast<int>(fEntries.size()); }
    const TZipEntry &Entry(int index) const { return fEntries.at(static_cast<std::size_t>(index)); }
    const std::vector<TZipEntry> &Entries() const { return fEntries; }
    QStringList EntryNames() const;
    // Index of the first entry whose stored name equals name exactly (case counts), or -1.
    int IndexOf(const QString &name) const;
    // True when at least one entry is encrypted (read from the directory, nothing decrypted).
    bool HasEncryptedEntries() const;

    // The password used to decrypt, and to encrypt when AddEncrypt is on. A password that a
    // password handler supplied and that worked becomes the Password.
    QString Password() const { return fPassword; }
    void SetPassword(const QString &password) { fPassword = password; }
    // When set (and Password is not empty), added entries are encrypted with traditional
    // PKWARE encryption. An empty Password always writes plainly.
    bool AddEncrypt() const { return fAddEncrypt; }
    void SetAddEncrypt(bool value) { fAddEncrypt = value; }
    // When set, an archive written replaces a symbolic link at its name instead of writing through it: an
    // archive the program names itself (a backup) never overwrites the file such a link points to. Off, a
    // card file the user opened through a link stays that link.
    bool ReplaceLink() const { return fReplaceLink; }
    void SetReplaceLink(bool value) { fReplaceLink = value; }
    // How often the password handler may be asked per entry; 0 never asks.
    int PasswordReqCount() const { return fPasswordReqCount; }
    void SetPasswordReqCount(int count) { fPasswordReqCount = count < 0 ? 0 : count; }
    // Called when an encrypted entry cannot be decrypted with the current password
    // (see TZipPasswordRequest); without a handler the entry simply fails.
    void SetOnPasswordError(TZipPasswordErrorEvent handler) { fOnPasswordError = std::move(handler); }

    // No entry is inflated beyond kMaxInflatedSize, nor beyond kMaxInflateRatio times its
    // compressed size once it has passed kInflateRatioFloor: the bytes are counted while they
    // are inflated, whatever the directory claims, and the entry then fails with TooLarge.
    static constexpr qint64 kMaxInflatedSize = qint64(2) << 30;
    static constexpr qint64 kMaxInflateRatio = 100;
    static constexpr qint64 kInflateRatioFloor = qint64(32) << 20;
    // The most an entry of that compressed size may inflate to.
    static qint64 InflateLimit(qint64 compressedSize);

    // Extracts the entry whose stored name equals entryName exactly into data (cleared
    // first, and left empty on failure).
    bool ExtractFileToStream(const QString &entryName, QByteArray &data);
    // Opens the entry whose stored name equals entryName exactly for reading piece by piece;
    // nullptr with the error set when it cannot be opened. The password handler is not asked: the
    // forms of Password (see ZipPasswordCandidates) are tried from firstPasswordForm on. One wrong
    // password in 256 opens the entry and fails only while it is read (WrongPassword); the next form,
    // the reader's PasswordForm() + 1, may then still open it.
    std::unique_ptr<TZipEntryReader> OpenEntryReader(const QString &entryName, int firstPasswordForm = 0);
    // Extracts every file entry under folder (created when missing; existing files of the
    // same name are replaced). Answers the number of files written; each file is complete or
    // absent. Folder entries are created but not counted. The error is the first failure.
    int ExtractAll(const QString &folder);
    // Decompresses and checks every file entry without writing anything; answers how many
    // were read correctly with the current password (and the handler's answers).
    int TestAll();
    // Where ExtractAll puts an entry, relative to its folder ("" when it cannot be extracted).
    static QString ExtractedRelativePath(const QString &storedName);

    // Adds data as the entry entryName (the archive is created when the file does not exist),
    // deflated at zlib's default level (as `zip` does) and, when AddEncrypt is on, encrypted with
    // Password. The new archive is built in memory first (about twice the archive's size).
    bool AddStreamToFile(const QString &entryName, const QByteArray &data,
                         TZipWriteMode mode = TZipWriteMode::Update);
    // The same for the bytes write puts into the device it is handed: they are deflated as they
    // arrive, on a few threads, so the entry is never held whole. Nothing is written when write
    // fails.
    bool AddStreamToFile(const QString &entryName, const TZipEntryWriter &write,
                         TZipWriteMode mode = TZipWriteMode::Update);
    // Adds the named files as entries under their bare file names, in the given order. All
    // or nothing: an unreadable file or two files of the same name write nothing.
    bool AddFiles(const QStringList &files, TZipWriteMode mode = TZipWriteMode::Update);

    TZipError ErrorCode() const { return fErrorCode; }
    QString ErrorMessage() const { return fErrorMessage; }

private:
    void ClearError();
    void SetError(TZipError code, const QString &message);
    void SetErrorOnce(TZipError code, const QString &message);
    bool ReadEntry(zip *archive, int index, TZipEntrySink &sink);
    qint64 EntryLimit(int index) const;
    bool CanWriteArchive();
    bool Deflate(const QString &entryName, const TZipEntryWriter &write, TZipDeflater &into);
    bool WriteArchive(const std::vector<std::pair<QString, TZipDeflater *>> &newEntries, TZipWriteMode mode);
    int ExtractOrTest(const QString *folder);
    zip *OpenForReading();

    QString fZipFileName;
    qint64 fArchiveSize = 0; // of the archive last opened for reading
    std::vector<TZipEntry> fEntries;
    QString fPassword;
    bool fAddEncrypt = false;
    bool fReplaceLink = false;
    int fPasswordReqCount = 1;
    TZipPasswordErrorEvent fOnPasswordError;
    bool fCancelAll = false;
    TZipError fErrorCode = TZipError::None;
    QString fErrorMessage;
};
