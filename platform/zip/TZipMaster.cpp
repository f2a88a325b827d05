// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/zip/TZipMaster.h"

#include "platform/io/WholeWrite.h"
#include "platform/zip/TZipDeflater.h"
#include "platform/zip/ZipNames.h"
#include "platform/zip/ZipPassword.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <memory>
#include <zip.h>

// Receives the bytes of one entry. A read may be tried more than once (with another password),
// so every attempt starts with Begin and ends with Finish or Abandon.
class TZipEntrySink
{
public:
    virtual ~TZipEntrySink() = default;
    // Called at the start of every attempt with the size the directory claims for the entry, which
    // may be wrong. Returning false ends the read as SinkFailed, and fErrorCode and fErrorMessage
    // then say why.
    virtual bool Begin(qint64 expectedSize) = 0;
    // Receives the entry's bytes in order, at most kChunkSize at a time; returning false stops the
    // read.
    virtual bool Write(const char *data, qint64 size) = 0;
    // Called only after every byte has arrived and libzip has closed the entry without error;
    // returning false here still fails the read.
    virtual bool Finish() = 0;
    // Undoes an attempt that began but then failed, so that the next attempt, or the caller, finds
    // no partial result.
    virtual void Abandon() = 0;

    // Set by a sink that returns false; ReadEntry copies them into the master's error when the
    // result is SinkFailed.
    TZipError fErrorCode = TZipError::None;
    QString fErrorMessage;
};

namespace {

// The buffer size for each zip_fread and zip_source_read, and the growth step of TZipEntryReader's
// held bytes.
constexpr qint64 kChunkSize = 256 * 1024;
// What is reserved up front for an entry read into memory: the directory's size may be a lie,
// so more than this grows only as the bytes really arrive.
constexpr qint64 kMaxReserve = qint64(64) << 20;

// The outcome of one read attempt. ReadEntry retries on the two password results, and
// TZipEntryReader passes the outcome through an int to Fail.
enum class ReadResult { Ok, NeedPassword, WrongPassword, Damaged, Unsupported, SinkFailed, TooLarge };

struct ArchiveDiscard
{
    // zip_discard closes the archive without writing anything, so a handle going out of scope
    // never changes the archive on disk.
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
using ArchiveHandle = std::unique_ptr<zip_t, ArchiveDiscard>;

struct SourceFree
{
    void operator()(zip_source_t *source) const { zip_source_free(source); }
};
using SourceHandle = std::unique_ptr<zip_source_t, SourceFree>;

struct ErrorFini
{
    // Finalises a zip_error_t on the stack when its guard goes out of scope.
    void operator()(zip_error_t *error) const { zip_error_fini(error); }
};

QString Quoted(const QString &text)
{
    return u'"' + text + u'"';
}

QString LibzipText(int code)
{
    // A temporary zip_error_t turns a bare libzip code into libzip's own text, and it is finalised
    // before returning.
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

QString LibzipText(zip_error_t *error)
{
    return QString::fromUtf8(zip_error_strerror(error));
}

qint64 ClampSize(zip_uint64_t size)
{
    // A size beyond qint64's range, such as a directory that claims 2^64 − 1 bytes, becomes
    // qint64's maximum instead of turning negative.
    return static_cast<qint64>(std::min<zip_uint64_t>(size, std::numeric_limits<qint64>::max()));
}

bool ListEntries(zip_t *archive, std::vector<TZipEntry> &entries)
{
    // Replaces the vector's contents. On a false return the vector may still hold the entries read
    // before the failure; OpenForReading clears them.
    entries.clear();
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    // A negative count means libzip could not count the entries.
    if (count < 0)
        return false;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        // One entry whose record cannot be read fails the whole listing.
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st) != 0)
            return false;
        TZipEntry entry;
        // Any field whose valid bit is not set keeps TZipEntry's default.
        if (st.valid & ZIP_STAT_NAME)
            entry.Name = QString::fromUtf8(st.name);
        if (st.valid & ZIP_STAT_SIZE)
            entry.Size = ClampSize(st.size);
        if (st.valid & ZIP_STAT_COMP_SIZE)
            entry.CompressedSize = ClampSize(st.comp_size);
        if (st.valid & ZIP_STAT_ENCRYPTION_METHOD)
            entry.Encrypted = st.encryption_method != ZIP_EM_NONE;
        if (st.valid & ZIP_STAT_MTIME)
            entry.Modified = QDateTime::fromSecsSinceEpoch(st.mtime);
        // A folder is recognised only by the trailing slash of its stored name.
        entry.IsFolder = entry.Name.endsWith(u'/');
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        // Only an entry made on Unix carries a st_mode; for an entry from any other system,
        // IsRegularFile keeps its default.
        if (zip_file_get_external_attributes(archive, static_cast<zip_uint64_t>(i), 0, &opsys, &attributes) ==
                0 &&
            opsys == ZIP_OPSYS_UNIX) {
            // The high half holds st_mode; its type bits are 0 in archives that never set them.
            constexpr zip_uint32_t kTypeMask = 0170000, kRegular = 0100000, kFolder = 0040000;
            const zip_uint32_t type = (attributes >> 16) & kTypeMask;
            // Example: attributes of 0100644 << 16 give the type 0100000, a regular file. A
            // symbolic link (0120000) or a device is not counted as regular, but a folder is.
            entry.IsRegularFile = type == 0 || type == kRegular || type == kFolder;
        }
        entries.push_back(std::move(entry));
    }
    return true;
}

ReadResult Classify(int code, bool encrypted, bool withPassword)
{
    // Maps a libzip error code to a result; encrypted and withPassword decide whether a data error
    // is taken as a wrong password.
    switch (code) {
    case ZIP_ER_NOPASSWD:
        return ReadResult::NeedPassword;
    case ZIP_ER_WRONGPASSWD:
        return ReadResult::WrongPassword;
    case ZIP_ER_CRC:
    case ZIP_ER_COMPRESSED_DATA:
    case ZIP_ER_ZLIB:
        // The password check byte lets one wrong password in 256 through; the data then fails
        // to inflate or to match its CRC.
        return encrypted && withPassword ? ReadResult::WrongPassword : ReadResult::Damaged;
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_COMPNOTSUPP:
        return ReadResult::Unsupported;
    default:
        return ReadResult::Damaged;
    }
}

// Opens entry index with the given password bytes (nullptr: none) for reading.
ReadResult OpenEntryFile(zip_t *archive, const TZipEntry &entry, zip_uint64_t index, qint64 limit,
                         const QByteArray *password, zip_file_t **file, QString *detail)
{
    // The entry is refused on its claimed size before anything is opened. ReadEntryOnce and
    // Inflate also count the bytes really inflated, since the claim may be false.
    if (entry.Size > limit)
        return ReadResult::TooLarge;
    // libzip leaks the layers it built when it opens an entry of a method it cannot handle, so
    // such an entry is refused before it is opened.
    zip_stat_t st;
    zip_stat_init(&st);
    // When the entry cannot be stated, these checks are skipped and zip_fopen_index_encrypted
    // decides on its own.
    if (zip_stat_index(archive, index, 0, &st) == 0) {
        if ((st.valid & ZIP_STAT_COMP_METHOD) && !zip_compression_method_supported(st.comp_method, 0)) {
            *detail = LibzipText(ZIP_ER_COMPNOTSUPP);
            return ReadResult::Unsupported;
        }
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE &&
            !zip_encryption_method_supported(st.encryption_method, 0)) {
            *detail = LibzipText(ZIP_ER_ENCRNOTSUPP);
            return ReadResult::Unsupported;
        }
    }
    *file = zip_fopen_index_encrypted(archive, index, 0, password ? password->constData() : nullptr);
    if (!*file) {
        zip_error_t *error = zip_get_error(archive);
        const int code = zip_error_code_zip(error);
        *detail = LibzipText(error);
        // The error is cleared so that the next attempt, made with another password, does not see
        // this one.
        zip_error_clear(archive);
        return Classify(code, entry.Encrypted, password != nullptr);
    }
    return ReadResult::Ok;
}

// The error a failed read leaves, in words naming the entry (where); a failing sink gives its own.
std::pair<TZipError, QString> ReadError(ReadResult result, const QString &where, const QString &detail,
                                        qint64 limit)
{
    // SinkFailed, Damaged and Ok all end in the Damaged message below; for SinkFailed, ReadEntry
    // reports the sink's own error instead.
    switch (result) {
    case ReadResult::NeedPassword:
        return {TZipError::PasswordRequired, QStringLiteral("%1 is protected by a password").arg(where)};
    case ReadResult::WrongPassword:
        return {TZipError::WrongPassword, QStringLiteral("wrong password for %1").arg(where)};
    case ReadResult::Unsupported:
        return {TZipError::Unsupported, QStringLiteral("%1 cannot be read: %2").arg(where, detail)};
    case ReadResult::TooLarge:
        return {TZipError::TooLarge,
                QStringLiteral("%1 inflates to more than %2 bytes, more than any real archive holds")
                    .arg(where)
                    .arg(limit)};
    case ReadResult::SinkFailed:
    case ReadResult::Damaged:
    case ReadResult::Ok:
        break;
    }
    return {TZipError::Damaged, QStringLiteral("%1 is damaged: %2").arg(where, detail)};
}

// One attempt at reading entry index with the given password bytes (nullptr: none).
ReadResult ReadEntryOnce(zip_t *archive, const TZipEntry &entry, zip_uint64_t index, qint64 limit,
                         const QByteArray *password, TZipEntrySink &sink, QString *detail)
{
    // The steps run in this order: open, Begin, read chunk by chunk, close, Finish. Every failure
    // after Begin calls Abandon, and the file is closed on each path.
    zip_file_t *file = nullptr;
    const ReadResult opened = OpenEntryFile(archive, entry, index, limit, password, &file, detail);
    if (opened != ReadResult::Ok)
        return opened;
    if (!sink.Begin(entry.Size)) {
        zip_fclose(file);
        return ReadResult::SinkFailed;
    }
    std::unique_ptr<char[]> buffer(new char[kChunkSize]);
    qint64 total = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(file, buffer.get(), kChunkSize);
        if (n < 0) {
            zip_error_t *error = zip_file_get_error(file);
            const int code = zip_error_code_zip(error);
            *detail = LibzipText(error);
            zip_fclose(file);
            sink.Abandon();
            return Classify(code, entry.Encrypted, password != nullptr);
        }
        if (n == 0)
            break;
        total += n;
        // Checked before the chunk is written, so no byte beyond the limit reaches the sink. With
        // a limit of 1000 and chunks of 600, the second chunk takes the total to 1200 and is not
        // written.
        if (total > limit) {
            zip_fclose(file);
            sink.Abandon();
            return ReadResult::TooLarge;
        }
        if (!sink.Write(buffer.get(), n)) {
            zip_fclose(file);
            sink.Abandon();
            return ReadResult::SinkFailed;
        }
    }
    // The close can still report an error after the last read; the sink then abandons what it
    // received.
    const int closeCode = zip_fclose(file);
    if (closeCode != 0) {
        *detail = LibzipText(closeCode);
        sink.Abandon();
        return Classify(closeCode, entry.Encrypted, password != nullptr);
    }
    // Finish runs only after a clean close.
    return sink.Finish() ? ReadResult::Ok : ReadResult::SinkFailed;
}

class MemorySink : public TZipEntrySink
{
public:
    // Fills the caller's array directly; fLimit caps only the first reservation.
    MemorySink(QByteArray &data, qint64 limit)
        : fData(data)
        , fLimit(limit)
    {}
    bool Begin(qint64 expectedSize) override
    {
        fData.clear();
        try {
            // Reserves the smallest of the claimed size, the entry's limit and kMaxReserve. An
            // entry that claims 500 MB gets 64 MB up front, and the array grows past that only as
            // bytes are appended.
            fData.reserve(static_cast<qsizetype>(std::min({expectedSize, fLimit, kMaxReserve})));
        } catch (const std::bad_alloc &) {
            // Running out of memory is reported as TooLarge.
            return OutOfMemory();
        }
        return true;
    }
    bool Write(const char *data, qint64 size) override
    {
        try {
            fData.append(data, static_cast<qsizetype>(size));
        } catch (const std::bad_alloc &) {
            return OutOfMemory();
        }
        return true;
    }
    bool Finish() override
    {
        // Growing by doubling may leave up to half of it unused.
        if (fData.capacity() > fData.size() + fData.size() / 4)
            fData.squeeze();
        return true;
    }
    // A failed attempt leaves the caller an empty array, not part of an entry.
    void Abandon() override { fData = QByteArray(); }

private:
    bool OutOfMemory()
    {
        fData = QByteArray();
        fErrorCode = TZipError::TooLarge;
        fErrorMessage = QStringLiteral("there is not enough memory to read the entry");
        return false;
    }

    QByteArray &fData;
    qint64 fLimit;
};

// Used by TestAll. The bytes go nowhere, but the read still runs through libzip's checks, the
// password handling and the inflate limit.
class DiscardSink : public TZipEntrySink
{
public:
    bool Begin(qint64) override { return true; }
    bool Write(const char *, qint64) override { return true; }
    bool Finish() override { return true; }
    void Abandon() override {}
};

bool IsInside(const QString &path, const QString &root)
{
    // The added slash keeps a sibling out: with the root /a/b, /a/b/c is inside but /a/bc is not.
    // A root that already ends in a slash, such as /, is used as it is. An empty path, which
    // canonicalFilePath gives for a path that does not exist, is never inside a non-empty root.
    return path == root || path.startsWith(root.endsWith(u'/') ? root : root + u'/');
}

// Writes one entry to its file under the extraction folder. The file appears only when the
// whole entry was read and checked; a failed attempt leaves no file and no partial content.
class FileSink : public TZipEntrySink
{
public:
    // relativePath comes from ExtractedRelativePath in ExtractOrTest, and root is the canonical
    // extraction folder.
    FileSink(const QString &root, const QString &relativePath)
        : fRoot(root)
        , fTarget(root + u'/' + relativePath)
    {}
    bool Begin(qint64) override
    {
        const QFileInfo target(fTarget);
        const QString parent = target.absolutePath();
        // The parent is created first because canonicalFilePath needs a path that exists; for one
        // that does not, it gives an empty path, which IsInside rejects.
        if (!QDir().mkpath(parent))
            return Fail(TZipError::WriteFailed,
                        QStringLiteral("cannot create the folder %1").arg(Quoted(parent)));
        // A folder inside the target may be a symbolic link leading elsewhere.
        if (!IsInside(QFileInfo(parent).canonicalFilePath(), fRoot))
            return Fail(TZipError::UnsafeName,
                        QStringLiteral("%1 would lead outside %2").arg(Quoted(fTarget), Quoted(fRoot)));
        if (target.isSymLink()) {
            // QSaveFile would write through the link; replace the link itself instead.
            if (!QFile::remove(fTarget))
                return Fail(TZipError::WriteFailed, QStringLiteral("cannot replace %1").arg(Quoted(fTarget)));
        } else if (target.isDir()) {
            return Fail(TZipError::WriteFailed, QStringLiteral("%1 is a folder").arg(Quoted(fTarget)));
        }
        // QSaveFile writes to a temporary file; the target changes only when Finish commits it.
        fFile = std::make_unique<QSaveFile>(fTarget);
        if (!fFile->open(QIODevice::WriteOnly))
            return Fail(TZipError::WriteFailed,
                        QStringLiteral("cannot write %1: %2").arg(Quoted(fTarget), fFile->errorString()));
        return true;
    }
    bool Write(const char *data, qint64 size) override
    {
        QString reason;
        if (WriteWhole(*fFile, QByteArrayView(data, size), &reason))
            return true;
        return Fail(TZipError::WriteFailed,
                    QStringLiteral("cannot write %1: %2").arg(Quoted(fTarget), reason));
    }
    bool Finish() override
    {
        QString reason;
        const bool ok = CommitWhole(*fFile, &reason);
        // Reset after the commit, so that an Abandon following a failed Finish finds no file.
        fFile.reset();
        if (ok)
            return true;
        return Fail(TZipError::WriteFailed,
                    QStringLiteral("cannot write %1: %2").arg(Quoted(fTarget), reason));
    }
    void Abandon() override
    {
        // cancelWriting, followed by the reset, drops the temporary file and leaves the target as
        // it was.
        if (fFile)
            fFile->cancelWriting();
        fFile.reset();
    }

private:
    bool Fail(TZipError code, const QString &message)
    {
        fErrorCode = code;
        fErrorMessage = message;
        // Every failure abandons the attempt at once. ReadEntryOnce may call Abandon again, and
        // that second call finds fFile empty and does nothing.
        Abandon();
        return false;
    }

    QString fRoot;
    QString fTarget;
    std::unique_ptr<QSaveFile> fFile;
};

// Writes the archive kept in a libzip buffer source after zip_close wrote into it to file, a piece at a
// time: the archive is not copied whole once more.
bool CopySourceTo(zip_source_t *source, QIODevice &file, QString *why)
{
    // After a successful open, the source is read to its end in kChunkSize pieces and closed on
    // every path; why receives libzip's reason or WriteWhole's.
    if (zip_source_open(source) != 0) {
        *why = LibzipText(zip_source_error(source));
        return false;
    }
    std::unique_ptr<char[]> buffer(new char[kChunkSize]);
    bool ok = true;
    for (;;) {
        const zip_int64_t n = zip_source_read(source, buffer.get(), kChunkSize);
        if (n < 0) {
            *why = LibzipText(zip_source_error(source));
            ok = false;
            break;
        }
        if (n == 0)
            break;
        if (!WriteWhole(file, QByteArrayView(buffer.get(), static_cast<qsizetype>(n)), why)) {
            ok = false;
            break;
        }
    }
    zip_source_close(source);
    return ok;
}

// An entry's data deflated already (see TZipDeflater), handed to libzip as a source that says so: libzip
// then stores it as it is, and only encrypts it when asked to. libzip reads it once, so each piece is let
// go as soon as it was read: the deflated entry and the archive are not both held whole.
class tDeflatedSource
{
public:
    // fModified is taken when the source is made and becomes the entry's modification time.
    explicit tDeflatedSource(TZipDeflater &data)
        : fData(data)
        , fModified(std::time(nullptr))
    {
        zip_error_init(&fError);
    }
    ~tDeflatedSource() { zip_error_fini(&fError); }
    tDeflatedSource(const tDeflatedSource &) = delete;
    tDeflatedSource &operator=(const tDeflatedSource &) = delete;

    // The source stays ours: libzip's free only lets go of it.
    zip_source_t *Create(zip_t *archive)
    {
        // Every command libzip sends reaches Handle through Callback, with this as userdata. The
        // object and its deflater must therefore live until the archive is closed or discarded.
        return zip_source_function(archive, &tDeflatedSource::Callback, this);
    }

private:
    static zip_int64_t Callback(void *userdata, void *data, zip_uint64_t length, zip_source_cmd_t command)
    {
        return static_cast<tDeflatedSource *>(userdata)->Handle(data, length, command);
    }

    zip_int64_t Handle(void *data, zip_uint64_t length, zip_source_cmd_t command)
    {
        switch (command) {
        case ZIP_SOURCE_OPEN:
            // A second open after reading has started is refused, because the pieces read so far
            // have been released and could not be read again.
            if (fPiece > 0) {
                zip_error_set(&fError, ZIP_ER_INTERNAL, 0);
                return -1;
            }
            return 0;
        case ZIP_SOURCE_READ:
            return Read(static_cast<char *>(data), length);
        case ZIP_SOURCE_CLOSE:
        case ZIP_SOURCE_FREE:
            // FREE deletes nothing: the object belongs to WriteArchive's sources vector.
            return 0;
        case ZIP_SOURCE_STAT: {
            // Gives null, with fError set, when libzip's buffer is too small for a zip_stat_t.
            zip_stat_t *st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &fError);
            if (!st)
                return -1;
            zip_stat_init(st);
            // Declaring the data as deflated, with its sizes and CRC, makes libzip store the bytes
            // as they are. These values come from the deflater, so its Finish must have run before
            // the archive is closed.
            st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC |
                        ZIP_STAT_MTIME | ZIP_STAT_ENCRYPTION_METHOD;
            st->size = static_cast<zip_uint64_t>(fData.Size());
            st->comp_size = static_cast<zip_uint64_t>(fData.CompressedSize());
            st->comp_method = ZIP_CM_DEFLATE;
            st->crc = fData.Crc32();
            st->mtime = fModified;
            // The data here is plain; when zip_file_set_encryption asks for encryption, libzip
            // applies it on top.
            st->encryption_method = ZIP_EM_NONE;
            return sizeof(*st);
        }
        case ZIP_SOURCE_ERROR:
            // Hands libzip the last error set in this source.
            return zip_error_to_data(&fError, data, length);
        case ZIP_SOURCE_SUPPORTS:
            // The commands this source answers; the list must end with -1.
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                                  ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default:
            // Any other command fails as not supported.
            zip_error_set(&fError, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }

    zip_int64_t Read(char *out, zip_uint64_t length)
    {
        const std::vector<QByteArray> &pieces = fData.Pieces();
        zip_uint64_t done = 0;
        // Copies across piece boundaries until length is met or the pieces run out. Example: with
        // pieces of 1000 and 500 bytes and a length of 1200, the first piece gives 1000 bytes and
        // is released, and the second gives 200; the next read gives 300, then 0 marks the end. An
        // empty piece is released and skipped.
        while (done < length && fPiece < pieces.size()) {
            const QByteArray &piece = pieces[fPiece];
            const zip_uint64_t n =
                std::min<zip_uint64_t>(length - done, static_cast<zip_uint64_t>(piece.size() - fOffset));
            std::memcpy(out + done, piece.constData() + fOffset, n);
            done += n;
            fOffset += static_cast<qsizetype>(n);
            if (fOffset == piece.size()) {
                // Each piece is released as soon as it has been read, so the deflated entry and
                // the archive built from it are not both held whole.
                fData.ReleasePiece(fPiece++);
                fOffset = 0;
            }
        }
        return static_cast<zip_int64_t>(done);
    }

    // The deflater must outlive this source.
    TZipDeflater &fData;
    std::time_t fModified;
    zip_error_t fError;
    std::size_t fPiece = 0;
    qsizetype fOffset = 0;
};

// Reads the directory of the archive kept in a libzip buffer source, which stays usable.
bool ListArchiveSource(zip_source_t *source, std::vector<TZipEntry> &entries)
{
    zip_error_t error;
    zip_error_init(&error);
    // The guard finalises error on every return.
    std::unique_ptr<zip_error_t, ErrorFini> errorGuard(&error);
    // The archive lets go of one reference when it is discarded; the caller keeps its own.
    zip_source_keep(source);
    ArchiveHandle archive(zip_open_from_source(source, ZIP_RDONLY, &error));
    if (!archive) {
        // A failed open leaves the extra reference with us, so it is dropped here.
        zip_source_free(source);
        return false;
    }
    // The archive is discarded on return, letting go of its reference; the directory stays in
    // entries.
    return ListEntries(archive.get(), entries);
}

} // namespace

TZipMaster::TZipMaster() = default;
TZipMaster::~TZipMaster() = default;

void TZipMaster::SetZipFileName(const QString &fileName)
{
    fZipFileName = fileName;
    // Refresh's result is not returned; a failure stays in the error code and message.
    Refresh();
}

bool TZipMaster::Refresh()
{
    // The directory is read afresh and the archive is closed again at once; only fEntries and
    // fArchiveSize remain.
    ClearError();
    fEntries.clear();
    ArchiveHandle archive(OpenForReading());
    return archive != nullptr;
}

QStringList TZipMaster::EntryNames() const
{
    QStringList names;
    for (const TZipEntry &entry : fEntries)
        names.append(entry.Name);
    return names;
}

int TZipMaster::IndexOf(const QString &name) const
{
    // A linear search by stored name; with duplicate names, the first one wins.
    for (std::size_t i = 0; i < fEntries.size(); ++i) {
        if (fEntries[i].Name == name)
            return static_cast<int>(i);
    }
    return -1;
}

bool TZipMaster::HasEncryptedEntries() const
{
    return std::any_of(fEntries.begin(), fEntries.end(), [](const TZipEntry &e) { return e.Encrypted; });
}

QString TZipMaster::ExtractedRelativePath(const QString &storedName)
{
    return ZipSafeRelativePath(storedName);
}

qint64 TZipMaster::InflateLimit(qint64 compressedSize)
{
    // Compressed sizes at or above kMaxInflatedSize / kMaxInflateRatio get the cap outright. The
    // multiplication below therefore runs only where its product stays under the cap and cannot
    // overflow, and a small entry gets at least kInflateRatioFloor.
    if (compressedSize >= kMaxInflatedSize / kMaxInflateRatio)
        return kMaxInflatedSize;
    return std::max(kInflateRatioFloor, compressedSize * kMaxInflateRatio);
}

// The directory's compressed size may lie too; the entry's data cannot be larger than the archive.
qint64 TZipMaster::EntryLimit(int index) const
{
    const qint64 compressed = fEntries.at(static_cast<std::size_t>(index)).CompressedSize;
    // Clamped to the range from 0 to fArchiveSize: an entry that claims 5 GB compressed in a 1 MB
    // archive is limited as if it held 1 MB.
    return InflateLimit(std::clamp<qint64>(compressed, 0, fArchiveSize));
}

void TZipMaster::ClearError()
{
    fErrorCode = TZipError::None;
    fErrorMessage.clear();
}

void TZipMaster::SetError(TZipError code, const QString &message)
{
    fErrorCode = code;
    fErrorMessage = message;
}

void TZipMaster::SetErrorOnce(TZipError code, const QString &message)
{
    // Keeps the first error of a run such as ExtractAll, so that later entries do not hide it.
    if (fErrorCode == TZipError::None)
        SetError(code, message);
}

// Opens the archive read-only and refreshes the directory from it; nullptr with the error set
// when that fails.
zip *TZipMaster::OpenForReading()
{
    const QString name = fZipFileName;
    // The name, existence, folder and empty-file checks come first, so these cases get their own
    // messages rather than libzip's.
    if (name.isEmpty()) {
        SetError(TZipError::FileNotFound, QStringLiteral("no archive name given"));
        return nullptr;
    }
    const QFileInfo info(name);
    if (!info.exists()) {
        SetError(TZipError::FileNotFound, QStringLiteral("%1 not found").arg(Quoted(name)));
        return nullptr;
    }
    if (info.isDir() || info.size() == 0) {
        SetError(TZipError::NotAZip, QStringLiteral("%1 is not a zip archive").arg(Quoted(name)));
        return nullptr;
    }
    // Stored before libzip opens the file, for the clamp in EntryLimit.
    fArchiveSize = info.size();
    int code = ZIP_ER_OK;
    // encodeName gives the name in the file system's encoding for libzip's C open.
    const QByteArray nativeName = QFile::encodeName(name);
    ArchiveHandle archive(zip_open(nativeName.constData(), ZIP_RDONLY, &code));
    if (!archive) {
        // libzip's open codes are sorted into the program's error kinds; any code not named here
        // counts as damage.
        switch (code) {
        case ZIP_ER_NOZIP:
            SetError(TZipError::NotAZip, QStringLiteral("%1 is not a zip archive").arg(Quoted(name)));
            break;
        case ZIP_ER_OPEN:
        case ZIP_ER_READ:
        case ZIP_ER_NOENT:
            SetError(TZipError::ReadFailed,
                     QStringLiteral("cannot read %1: %2").arg(Quoted(name), LibzipText(code)));
            break;
        case ZIP_ER_MULTIDISK:
        case ZIP_ER_COMPNOTSUPP:
        case ZIP_ER_ENCRNOTSUPP:
            SetError(TZipError::Unsupported,
                     QStringLiteral("%1 cannot be read: %2").arg(Quoted(name), LibzipText(code)));
            break;
        default:
            SetError(TZipError::Damaged,
                     QStringLiteral("%1 is damaged: %2").arg(Quoted(name), LibzipText(code)));
            break;
        }
        return nullptr;
    }
    if (!ListEntries(archive.get(), fEntries)) {
        // A listing that failed part way may have left some entries behind; none of them are kept.
        fEntries.clear();
        SetError(
            TZipError::Damaged,
            QStringLiteral("%1 is damaged: %2").arg(Quoted(name), LibzipText(zip_get_error(archive.get()))));
        return nullptr;
    }
    // The caller takes ownership; the callers here wrap it in an ArchiveHandle.
    return archive.release();
}

bool TZipMaster::ReadEntry(zip *archive, int index, TZipEntrySink &sink)
{
    const TZipEntry &entry = fEntries.at(static_cast<std::size_t>(index));
    const QString where = QStringLiteral("%1 in %2").arg(Quoted(entry.Name), Quoted(fZipFileName));
    // After a CancelAll answer in this run, the remaining entries fail at once without asking
    // again.
    if (fCancelAll) {
        SetErrorOnce(TZipError::Aborted,
                     QStringLiteral("%1 was not read: the password request was cancelled").arg(where));
        return false;
    }
    // Works on a copy. fPassword takes the password only once it has read an entry, so a wrong
    // password typed in is not kept.
    QString password = fPassword;
    int asked = 0;
    for (;;) {
        ReadResult result = ReadResult::NeedPassword;
        QString detail;
        // ZipPasswordCandidates gives the byte forms to try for a password; an unencrypted entry
        // tries none.
        const QList<QByteArray> candidates =
            entry.Encrypted ? ZipPasswordCandidates(password) : QList<QByteArray>();
        const qint64 limit = EntryLimit(index);
        if (candidates.isEmpty()) {
            // With no forms to try, the entry is opened without a password, which for an encrypted
            // entry gives NeedPassword.
            result = ReadEntryOnce(archive, entry, static_cast<zip_uint64_t>(index), limit, nullptr, sink,
                                   &detail);
        } else {
            for (const QByteArray &candidate : candidates) {
                result = ReadEntryOnce(archive, entry, static_cast<zip_uint64_t>(index), limit, &candidate,
                                       sink, &detail);
                // Only a wrong password moves on to the next form; any other result, good or bad,
                // ends the loop.
                if (result != ReadResult::WrongPassword)
                    break;
            }
        }
        if (result == ReadResult::Ok) {
            fPassword = password;
            return true;
        }
        const bool passwordProblem =
            result == ReadResult::NeedPassword || result == ReadResult::WrongPassword;
        // The callback is asked at most fPasswordReqCount times per entry, and only about a
        // missing or wrong password.
        if (passwordProblem && asked < fPasswordReqCount && fOnPasswordError) {
            TZipPasswordRequest request;
            request.ArchiveName = fZipFileName;
            request.EntryName = entry.Name;
            request.Attempt = ++asked;
            request.WrongPassword = result == ReadResult::WrongPassword;
            fOnPasswordError(request);
            // Retry starts over with the new password; any other action falls through to the error
            // below.
            if (request.Action == TZipPasswordAction::Retry) {
                password = request.NewPassword;
                continue;
            }
            // CancelAll also makes later entries of this run fail at once, through the check at
            // the top.
            if (request.Action == TZipPasswordAction::CancelAll)
                fCancelAll = true;
        }
        if (result == ReadResult::SinkFailed) {
            // A failing sink knows the reason best, such as a file that could not be written.
            SetErrorOnce(sink.fErrorCode, sink.fErrorMessage);
        } else {
            const auto [code, message] = ReadError(result, where, detail, limit);
            SetErrorOnce(code, message);
        }
        return false;
    }
}

bool TZipMaster::ExtractFileToStream(const QString &entryName, QByteArray &data)
{
    ClearError();
    // Each call starts with no error and with password requests allowed again.
    fCancelAll = false;
    data.clear();
    // The archive is opened, and its directory read, anew on every call.
    ArchiveHandle archive(OpenForReading());
    if (!archive)
        return false;
    const int index = IndexOf(entryName);
    // A folder entry has no content, so it counts as not found.
    if (index < 0 || fEntries[static_cast<std::size_t>(index)].IsFolder) {
        SetError(TZipError::EntryNotFound,
                 QStringLiteral("no entry %1 in %2").arg(Quoted(entryName), Quoted(fZipFileName)));
        return false;
    }
    MemorySink sink(data, EntryLimit(index));
    if (ReadEntry(archive.get(), index, sink))
        return true;
    // The caller gets an empty array on every failure.
    data.clear();
    return false;
}

// Opens one entry for streaming reads. Unlike ReadEntry, it never asks for a password: the forms
// of fPassword are tried from firstPasswordForm on (a negative value meaning 0), and the form that
// opened the entry is handed to the reader.
std::unique_ptr<TZipEntryReader> TZipMaster::OpenEntryReader(const QString &entryName, int firstPasswordForm)
{
    ClearError();
    fCancelAll = false;
    ArchiveHandle archive(OpenForReading());
    if (!archive)
        return nullptr;
    const int index = IndexOf(entryName);
    if (index < 0 || fEntries[static_cast<std::size_t>(index)].IsFolder) {
        SetError(TZipError::EntryNotFound,
                 QStringLiteral("no entry %1 in %2").arg(Quoted(entryName), Quoted(fZipFileName)));
        return nullptr;
    }
    const TZipEntry &entry = fEntries[static_cast<std::size_t>(index)];
    const QString where = QStringLiteral("%1 in %2").arg(Quoted(entry.Name), Quoted(fZipFileName));
    const qint64 limit = EntryLimit(index);
    const QList<QByteArray> forms = entry.Encrypted ? ZipPasswordCandidates(fPassword) : QList<QByteArray>();
    // Stays WrongPassword when firstPasswordForm lies past the last form, so that no form is
    // tried.
    ReadResult result = ReadResult::WrongPassword;
    QString detail;
    zip_file_t *file = nullptr;
    int form = -1;
    if (forms.isEmpty()) {
        result = OpenEntryFile(archive.get(), entry, static_cast<zip_uint64_t>(index), limit, nullptr, &file,
                               &detail);
    } else {
        for (int i = std::max(0, firstPasswordForm); i < forms.size(); ++i) {
            result = OpenEntryFile(archive.get(), entry, static_cast<zip_uint64_t>(index), limit, &forms[i],
                                   &file, &detail);
            // The last form tried, which on success is the one that opened the entry.
            form = i;
            if (result != ReadResult::WrongPassword)
                break;
        }
    }
    if (result != ReadResult::Ok) {
        const auto [code, message] = ReadError(result, where, detail, limit);
        SetError(code, message);
        return nullptr;
    }
    // The reader takes the archive and the open file; its form is -1 when no password was used.
    return std::unique_ptr<TZipEntryReader>(
        new TZipEntryReader(archive.release(), file, entry, limit, where, forms.isEmpty() ? -1 : form));
}

TZipEntryReader::TZipEntryReader(zip *archive, zip_file *file, const TZipEntry &entry, qint64 limit,
                                 QString where, int passwordForm)
    : fArchive(archive)
    , fFile(file)
    , fEntry(entry)
    , fLimit(limit)
    , fWhere(std::move(where))
    , fPasswordForm(passwordForm)
{
    // Opened unbuffered, so that every read reaches readData and the holding back below sees each
    // call.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

TZipEntryReader::~TZipEntryReader()
{
    // fFile is null once Inflate has closed it at the entry's end.
    if (fFile)
        zip_fclose(fFile);
    zip_discard(fArchive);
}

// Bytes up to the directory's claimed size go straight to the caller. Once more arrive, the rest
// of the entry is inflated into fHeld first, so its end is reached (with libzip's checks at close
// and the inflate limit) before any byte beyond the claim is handed out. Example: with a claim of
// 100 and reads of 64, the first read gives 64; the second inflates 64 more (total 128), holds the
// last 28, inflates the rest and returns 36; later reads are served from fHeld.
qint64 TZipEntryReader::readData(char *data, qint64 maxSize)
{
    // After a failure, every read fails.
    if (fErrorCode != TZipError::None)
        return -1;
    if (!fHolding) {
        const qint64 n = Inflate(data, maxSize);
        if (n < 0 || fTotal <= fEntry.Size)
            return n;
        // Beyond the claimed size: that part waits in memory until the entry has been read whole.
        const qint64 beyond = std::min(n, fTotal - fEntry.Size);
        try {
            fHeld.append(data + (n - beyond), static_cast<qsizetype>(beyond));
        } catch (const std::bad_alloc &) {
            return OutOfMemory();
        }
        fHolding = true;
        // If the rest cannot be read, the call fails, and the bytes already copied into data for
        // this call are not reported.
        if (!HoldBackTheRest())
            return -1;
        // When all of this read lay beyond the claim, it is served from fHeld below in the same
        // call.
        if (n > beyond)
            return n - beyond;
    }
    const qint64 n = std::min<qint64>(maxSize, fHeld.size() - fHeldRead);
    std::memcpy(data, fHeld.constData() + fHeldRead, static_cast<std::size_t>(n));
    fHeldRead += static_cast<qsizetype>(n);
    // Once fHeld is drained, later reads give 0, since the entry's end was already reached while
    // holding back.
    if (fHeldRead == fHeld.size()) {
        fHeld = QByteArray();
        fHeldRead = 0;
    }
    return n;
}

qint64 TZipEntryReader::Inflate(char *data, qint64 maxSize)
{
    // After the end, reads give 0 without calling libzip.
    if (fEnded)
        return 0;
    const zip_int64_t n = zip_fread(fFile, data, static_cast<zip_uint64_t>(maxSize));
    if (n < 0) {
        zip_error_t *error = zip_file_get_error(fFile);
        const int code = zip_error_code_zip(error);
        const QString detail = LibzipText(error);
        // A failure is classified as in ReadEntryOnce; a password was used when fPasswordForm is 0
        // or more.
        return Fail(static_cast<int>(Classify(code, fEntry.Encrypted, fPasswordForm >= 0)), detail);
    }
    if (n == 0) {
        // Closed and nulled at the end, so the destructor does not close the file twice; the close
        // can still report an error.
        const int closeCode = zip_fclose(std::exchange(fFile, nullptr));
        if (closeCode != 0)
            return Fail(static_cast<int>(Classify(closeCode, fEntry.Encrypted, fPasswordForm >= 0)),
                        LibzipText(closeCode));
        fEnded = true;
        return 0;
    }
    fTotal += n;
    // This read's bytes are already in data, yet -1 is returned, and with the failure recorded
    // every later read fails too.
    if (fTotal > fLimit)
        return Fail(static_cast<int>(ReadResult::TooLarge), QString());
    return n;
}

bool TZipEntryReader::HoldBackTheRest()
{
    try {
        for (;;) {
            const qsizetype at = fHeld.size();
            if (fHeld.capacity() < at + kChunkSize)
                fHeld.reserve(std::max<qsizetype>(2 * fHeld.capacity(), at + kChunkSize));
            fHeld.resize(at + kChunkSize);
            const qint64 n = Inflate(fHeld.data() + at, kChunkSize);
            // After a successful chunk, the array is cut back to the bytes Inflate really
            // produced.
            fHeld.resize(at + std::max<qint64>(n, 0));
            if (n < 0)
                return false;
            // 0 means the entry ended and was closed cleanly.
            if (n == 0)
                return true;
        }
    } catch (const std::bad_alloc &) {
        OutOfMemory();
        return false;
    }
}

qint64 TZipEntryReader::Fail(int result, const QString &detail)
{
    // The result comes back from the int that Inflate passed.
    const auto [code, message] = ReadError(static_cast<ReadResult>(result), fWhere, detail, fLimit);
    return SetFailure(code, message);
}

qint64 TZipEntryReader::OutOfMemory()
{
    return SetFailure(TZipError::TooLarge, QStringLiteral("there is not enough memory to read the entry"));
}

qint64 TZipEntryReader::SetFailure(TZipError code, const QString &message)
{
    fHeld = QByteArray();
    fErrorCode = code;
    fErrorMessage = message;
    // setErrorString makes the reason available through QIODevice::errorString as well; the held
    // bytes are dropped.
    setErrorString(message);
    return -1;
}

int TZipMaster::ExtractAll(const QString &folder)
{
    return ExtractOrTest(&folder);
}

int TZipMaster::TestAll()
{
    return ExtractOrTest(nullptr);
}

// With folder null, every file entry is read into a DiscardSink to test it; otherwise each entry
// goes to a file under folder. Returns the number of file entries read successfully, keeping the
// first error.
int TZipMaster::ExtractOrTest(const QString *folder)
{
    ClearError();
    fCancelAll = false;
    ArchiveHandle archive(OpenForReading());
    if (!archive)
        return 0;
    QString root;
    if (folder) {
        if (folder->isEmpty() || !QDir().mkpath(*folder)) {
            SetError(TZipError::WriteFailed,
                     QStringLiteral("cannot create the folder %1").arg(Quoted(*folder)));
            return 0;
        }
        // The root is a canonical path, so the containment checks compare resolved paths.
        root = QFileInfo(*folder).canonicalFilePath();
    }
    int count = 0;
    for (std::size_t i = 0; i < fEntries.size(); ++i) {
        const TZipEntry &entry = fEntries[i];
        if (!folder) {
            // A folder has nothing to test.
            if (entry.IsFolder)
                continue;
            DiscardSink sink;
            if (ReadEntry(archive.get(), static_cast<int>(i), sink))
                ++count;
            continue;
        }
        const QString relative = ExtractedRelativePath(entry.Name);
        // An empty relative path means the name cannot be extracted; for a folder entry this is
        // passed over without an error.
        if (relative.isEmpty()) {
            if (!entry.IsFolder)
                SetErrorOnce(TZipError::UnsafeName,
                             QStringLiteral("the entry name %1 cannot be extracted").arg(Quoted(entry.Name)));
            continue;
        }
        if (entry.IsFolder) {
            const QString path = root + u'/' + relative;
            // The folder is created first and then resolved, so one reached through a link leading
            // outside the root is reported.
            if (!QDir().mkpath(path) || !IsInside(QFileInfo(path).canonicalFilePath(), root))
                SetErrorOnce(TZipError::WriteFailed,
                             QStringLiteral("cannot create the folder %1").arg(Quoted(path)));
            continue;
        }
        FileSink sink(root, relative);
        if (ReadEntry(archive.get(), static_cast<int>(i), sink))
            ++count;
    }
    return count;
}

bool TZipMaster::AddStreamToFile(const QString &entryName, const QByteArray &data, TZipWriteMode mode)
{
    // The array is written into the deflater by this writer.
    return AddStreamToFile(
        entryName, [&data](QIODevice &device, QString *why) { return WriteWhole(device, data, why); }, mode);
}

bool TZipMaster::AddStreamToFile(const QString &entryName, const TZipEntryWriter &write, TZipWriteMode mode)
{
    ClearError();
    // The name is checked before anything is read or compressed.
    if (!ZipIsStorableName(entryName)) {
        SetError(TZipError::UnsafeName,
                 QStringLiteral("%1 cannot be stored as an entry name").arg(Quoted(entryName)));
        return false;
    }
    // Checked before deflating, so no compression is spent on an archive that cannot be written.
    if (!CanWriteArchive())
        return false;
    // The entry is compressed whole before the archive is opened; WriteArchive only stores it.
    TZipDeflater deflated;
    if (!Deflate(entryName, write, deflated))
        return false;
    return WriteArchive({{entryName, &deflated}}, mode);
}

bool TZipMaster::AddFiles(const QStringList &files, TZipWriteMode mode)
{
    ClearError();
    if (files.isEmpty()) {
        SetError(TZipError::WriteFailed, QStringLiteral("no files to add to %1").arg(Quoted(fZipFileName)));
        return false;
    }
    if (!CanWriteArchive())
        return false;
    std::vector<std::unique_ptr<TZipDeflater>> deflated;
    std::vector<std::pair<QString, TZipDeflater *>> entries;
    QSet<QString> names;
    for (const QString &path : files) {
        // Each entry takes the file's name alone, without its folders, and two files with the same
        // name are refused.
        const QString name = QFileInfo(path).fileName();
        if (!ZipIsStorableName(name) || names.contains(name)) {
            SetError(TZipError::UnsafeName,
                     QStringLiteral("%1 cannot be stored as an entry name").arg(Quoted(path)));
            return false;
        }
        names.insert(name);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            SetError(TZipError::ReadFailed,
                     QStringLiteral("cannot read %1: %2").arg(Quoted(path), file.errorString()));
            return false;
        }
        // The file is read whole; only its deflated pieces outlive this iteration.
        QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            SetError(TZipError::ReadFailed,
                     QStringLiteral("cannot read %1: %2").arg(Quoted(path), file.errorString()));
            return false;
        }
        // Held by unique_ptr, so the pointers stored in entries stay valid as the vector grows.
        deflated.push_back(std::make_unique<TZipDeflater>());
        const auto write = [&bytes](QIODevice &device, QString *why) {
            return WriteWhole(device, bytes, why);
        };
        if (!Deflate(name, write, *deflated.back()))
            return false;
        entries.emplace_back(name, deflated.back().get());
    }
    return WriteArchive(entries, mode);
}

bool TZipMaster::CanWriteArchive()
{
    if (fZipFileName.isEmpty()) {
        SetError(TZipError::WriteFailed, QStringLiteral("no archive name given"));
        return false;
    }
    if (QFileInfo(fZipFileName).isDir()) {
        SetError(TZipError::WriteFailed,
                 QStringLiteral("cannot write %1: it is a folder").arg(Quoted(fZipFileName)));
        return false;
    }
    // Encryption applies only with fAddEncrypt and a non-empty password. The second argument asks
    // whether libzip can encrypt with this method, not just decrypt.
    if (fAddEncrypt && !fPassword.isEmpty() && !zip_encryption_method_supported(ZIP_EM_TRAD_PKWARE, 1)) {
        SetError(TZipError::Unsupported, QStringLiteral("this libzip cannot write encrypted entries"));
        return false;
    }
    return true;
}

bool TZipMaster::Deflate(const QString &entryName, const TZipEntryWriter &write, TZipDeflater &into)
{
    QString why;
    // The writer feeds the deflater and Finish ends its stream; the deflater's Size,
    // CompressedSize and Crc32 are valid only after that.
    if (write(into, &why) && into.Finish())
        return true;
    if (why.isEmpty())
        why = into.errorString();
    SetError(TZipError::WriteFailed,
             QStringLiteral("cannot add %1 to %2: %3").arg(Quoted(entryName), Quoted(fZipFileName), why));
    return false;
}

// Builds the whole new archive in memory (the entries come deflated already), then writes it
// through QSaveFile: a temporary file beside the target, flushed, synced and renamed over it. Until
// that rename the old archive is untouched, and any failure before it leaves it so.
bool TZipMaster::WriteArchive(const std::vector<std::pair<QString, TZipDeflater *>> &newEntries,
                              TZipWriteMode mode)
{
    if (!CanWriteArchive())
        return false;
    const QString name = fZipFileName;
    const QFileInfo info(name);
    const bool encrypt = fAddEncrypt && !fPassword.isEmpty();

    QByteArray existing;
    // In Update mode an existing archive is read whole and its entries are kept; otherwise, or
    // when no archive exists, a new one is started.
    if (mode == TZipWriteMode::Update && info.exists()) {
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly)) {
            SetError(TZipError::ReadFailed,
                     QStringLiteral("cannot read %1: %2").arg(Quoted(name), file.errorString()));
            return false;
        }
        existing = file.readAll();
    }

    zip_error_t error;
    zip_error_init(&error);
    std::unique_ptr<zip_error_t, ErrorFini> errorGuard(&error);
    // libzip shares the unchanged start of the old archive with the new one and then frees it
    // as its own, so it must own that memory.
    const bool startEmpty = existing.isEmpty();
    void *copy = nullptr;
    if (!startEmpty) {
        copy = std::malloc(static_cast<std::size_t>(existing.size()));
        if (!copy) {
            SetError(TZipError::WriteFailed,
                     QStringLiteral("cannot write %1: out of memory").arg(Quoted(name)));
            return false;
        }
        std::memcpy(copy, existing.constData(), static_cast<std::size_t>(existing.size()));
    }
    const zip_uint64_t existingSize = static_cast<zip_uint64_t>(existing.size());
    // Let go of at once, so the old archive is not held in memory twice.
    existing = QByteArray();
    // With the third argument 1, the source takes the malloc'd copy and frees it itself; only when
    // creating the source fails is the copy freed here. With no old archive, the buffer is empty.
    SourceHandle source(zip_source_buffer_create(copy, existingSize, 1, &error));
    if (!source) {
        std::free(copy);
        SetError(TZipError::WriteFailed,
                 QStringLiteral("cannot write %1: %2").arg(Quoted(name), LibzipText(&error)));
        return false;
    }
    // The archive takes a reference on the source when it opens it; we keep ours to read the
    // result after zip_close.
    zip_source_keep(source.get());
    // Declared before the archive, which calls into them until it is closed or discarded.
    std::vector<std::unique_ptr<tDeflatedSource>> sources;
    // An empty start creates a new archive; otherwise the buffer must hold a zip archive.
    ArchiveHandle archive(
        zip_open_from_source(source.get(), startEmpty ? ZIP_CREATE | ZIP_TRUNCATE : 0, &error));
    if (!archive) {
        // A failed open leaves both references with us.
        zip_source_free(source.get());
        const int code = zip_error_code_zip(&error);
        if (code == ZIP_ER_NOZIP)
            SetError(TZipError::NotAZip,
                     QStringLiteral("cannot add to %1: it is not a zip archive").arg(Quoted(name)));
        else
            SetError(TZipError::Damaged,
                     QStringLiteral("cannot add to %1: %2").arg(Quoted(name), LibzipText(code)));
        return false;
    }

    const QByteArray passwordBytes = ZipPasswordBytes(fPassword);
    for (const auto &[entryName, deflated] : newEntries) {
        // Each deflated entry gets its own source object, kept in sources.
        sources.push_back(std::make_unique<tDeflatedSource>(*deflated));
        zip_source_t *entrySource = sources.back()->Create(archive.get());
        const QByteArray storedName = entryName.toUtf8();
        // ZIP_FL_OVERWRITE replaces an entry of the same name from the old archive.
        const zip_int64_t index = entrySource ? zip_file_add(archive.get(), storedName.constData(),
                                                             entrySource, ZIP_FL_OVERWRITE | ZIP_FL_ENC_GUESS)
                                              : -1;
        if (index < 0) {
            // A source that zip_file_add did not take is still ours to free.
            if (entrySource)
                zip_source_free(entrySource);
            SetError(TZipError::WriteFailed,
                     QStringLiteral("cannot add %1 to %2: %3")
                         .arg(Quoted(entryName), Quoted(name), LibzipText(zip_get_error(archive.get()))));
            return false;
        }
        // Each new entry is encrypted with the traditional method, using the password's bytes.
        if (encrypt && zip_file_set_encryption(archive.get(), static_cast<zip_uint64_t>(index),
                                               ZIP_EM_TRAD_PKWARE, passwordBytes.constData()) != 0) {
            SetError(TZipError::WriteFailed,
                     QStringLiteral("cannot encrypt %1: %2")
                         .arg(Quoted(entryName), LibzipText(zip_get_error(archive.get()))));
            return false;
        }
    }
    // zip_close writes the whole new archive into the buffer source; this is when the
    // tDeflatedSource objects are read and their pieces released.
    if (zip_close(archive.get()) != 0) {
        SetError(TZipError::WriteFailed, QStringLiteral("cannot write %1: %2")
                                             .arg(Quoted(name), LibzipText(zip_get_error(archive.get()))));
        return false;
    }
    // A successful close has freed the archive, so the handle must not discard it.
    archive.release();

    std::vector<TZipEntry> entries;
    // The result is read back from memory before anything touches the file on disk; its directory
    // becomes fEntries after the commit.
    if (zip_source_is_deleted(source.get()) || !ListArchiveSource(source.get(), entries)) {
        SetError(TZipError::WriteFailed,
                 QStringLiteral("cannot write %1: the new archive does not read back").arg(Quoted(name)));
        return false;
    }

    QSaveFile file(name);
    QString openError;
    // fReplaceLink chooses OpenReplacingLink over a plain open, and openError carries its reason
    // when it fails.
    if (fReplaceLink ? !OpenReplacingLink(file, &openError) : !file.open(QIODevice::WriteOnly)) {
        SetError(TZipError::WriteFailed,
                 QStringLiteral("cannot write %1: %2")
                     .arg(Quoted(name), openError.isEmpty() ? file.errorString() : openError));
        return false;
    }
    // An archive the user protected is readable by the user alone, whatever mode the old one had; the
    // traditional encryption alone would not keep other users of the machine from trying the password.
    if (encrypt && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        // Cancelled, so that the failed file never replaces the old archive.
        file.cancelWriting();
        SetError(TZipError::WriteFailed,
                 QStringLiteral("cannot write %1: %2").arg(Quoted(name), file.errorString()));
        return false;
    }
    QString reason;
    if (!CopySourceTo(source.get(), file, &reason)) {
        file.cancelWriting();
        SetError(TZipError::WriteFailed, QStringLiteral("cannot write %1: %2").arg(Quoted(name), reason));
        return false;
    }
    if (!CommitWhole(file, &reason)) {
        SetError(TZipError::WriteFailed, QStringLiteral("cannot write %1: %2").arg(Quoted(name), reason));
        return false;
    }
    // The directory is updated only after the new archive has been committed.
    fEntries = std::move(entries);
    return true;
}
