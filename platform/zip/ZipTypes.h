#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

// What went wrong in the last operation of a TZipMaster. Callers that only need to tell a
// protected file from a damaged one look at PasswordRequired / WrongPassword.
enum class TZipError {
    None,
    FileNotFound,     // the archive file does not exist
    ReadFailed,       // the archive file exists but cannot be read (permissions, I/O error)
    NotAZip,          // the file is not a zip archive at all (empty, random bytes, text)
    Damaged,          // a zip archive, but truncated or corrupt (directory, data or CRC)
    Unsupported,      // a compression or encryption method libzip cannot handle
    EntryNotFound,    // no entry of that exact name
    PasswordRequired, // the entry is encrypted and no password was set
    WrongPassword,    // the entry is encrypted and the password does not decrypt it
    Aborted,          // the password handler gave up; the remaining entries were not tried
    UnsafeName,       // an entry name that would lead outside the target folder, or is empty
    TooLarge,         // an entry that inflates beyond the size or ratio any real archive needs,
                      // or more than the memory can hold
    WriteFailed,      // a file could not be written; the previous file is unchanged
};

// One entry of the archive directory, in stored order.
struct TZipEntry
{
    QString Name;    // the stored name (UTF-8 or, for old archives, CP437 decoded)
    qint64 Size = 0; // uncompressed size
    qint64 CompressedSize = 0;
    bool Encrypted = false;
    bool IsFolder = false; // stored name ends with "/"
    // False for an entry whose stored Unix mode says it is something else than a plain file or
    // folder (a symbolic link made with "zip --symlinks", a device); true when no mode is stored.
    bool IsRegularFile = true;
    QDateTime Modified;
};

// What the password handler may answer.
enum class TZipPasswordAction {
    Retry,    // try NewPassword for this entry
    Skip,     // give up on this entry, go on with the others
    CancelAll // give up on this entry and on every entry left in this operation
};

// Handed to the password-error handler when an encrypted entry cannot be decrypted with the
// current password while extracting or testing. Adding never asks.
struct TZipPasswordRequest
{
    QString ArchiveName;
    QString EntryName;
    int Attempt = 1;            // 1 the first time this entry asks, then 2, ...
    bool WrongPassword = false; // false: no password was set at all
    QString NewPassword;        // the handler's answer for Retry
    TZipPasswordAction Action = TZipPasswordAction::Skip;
};

using TZipPasswordErrorEvent = std::function<void(TZipPasswordRequest &request)>;

// How an add operation treats an existing archive file.
enum class TZipWriteMode {
    Update, // keep the archive's other entries; an entry of the same name is replaced
    Replace // the archive afterwards holds only what this call adds
};
