#pragma once

#include <QString>

#include <functional>

class TZipMaster;
class tCardFile;

// How a version-4 card file lies on disk, without any window: the type of a file by its content,
// reading the compressed and the plain container, writing either, and the backup copy.
//
// Promises at the edges:
// - reading never changes the card file it reads into unless the whole document could be read;
//   the password to try is handed in, and no zip component's protection state is touched;
// - writing goes to a temporary file beside the target that is renamed over it at the end, so a
//   write that fails leaves the previous file exactly as it was;
// - the container is chosen by the name's extension alone (".qorx" in any letter case is plain
//   XML, anything else a zip archive with the single entry "qorfile4.xml").

// The single entry of a compressed card file; its name is compared case-sensitively.
inline constexpr char kCardFileEntryName[] = "qorfile4.xml";

// File type codes of GetQORfileVersion.
enum : int {
    qorNotFound = -1,
    qorUnknown = 0,
    qorVersion1 = 1,  // text file whose first line holds "QB7TN Another cardfile"
    qorVersion2 = 2,  // zip archive with a ".TMP" (any case) or ".~QO" entry
    qorVersion3 = 3,  // zip archive with a ".~i" entry
    qorVersion4 = 4,  // zip archive with the entry "qorfile4.xml"
    qorVersion40 = 40 // "<?xml" in the first line, qorcardfile version="4" in the second
};

// The type of a file by its content; in a zip archive the last entry that matches a rule decides.
int GetQORfileVersion(const QString &fName);

// True when the extension in lower case is ".qorx": such a file is written as plain XML.
bool IsPlainCardFileName(const QString &fName);

// Whether the compressed card file holds encrypted entries (read from its directory only).
bool IsCardFileProtected(const QString &fName);

// Whether what is written from the open card file must be readable by its owner alone: it is protected
// (protection encrypts), or the file fName lets nobody else read it.
bool IsPrivateCardFile(const QString &fName, const TZipMaster &protection);

// Why reading a compressed card file failed.
enum class tCardFileReadResult {
    Ok,
    WrongPassword, // the entry is encrypted and the password does not open it
    StreamError,   // no "qorfile4.xml" entry, or it cannot be read (damaged, unsupported, I/O)
    Refused,       // the entry is no plain file, inflates beyond any real card file, does not fit in
                   // memory, or holds an incomplete card file
};

// Reads the entry "qorfile4.xml" of the archive fName with password into target. On failure
// target is unchanged and *error (when given) says why in words for the user. beforeReplace runs
// once the entry was read and found complete, just before target's cards and groups are destroyed,
// so whoever shows them can let go first.
// RepairedUtf8 (when given) gets how many invalid UTF-8 sequences of a UTF-8 card file the reading
// replaced by U+FFFD, so that the user can be told the file was damaged.
tCardFileReadResult ReadCompressedCardFile(const QString &fName, const QString &password, tCardFile &target,
                                           QString *error = nullptr,
                                           const std::function<void()> &beforeReplace = {},
                                           int *repairedUtf8 = nullptr);

// Reads a plain card file into target; on failure target keeps its content. beforeReplace runs
// once the file was read and found complete, just before target's content is destroyed.
bool ReadPlainCardFile(const QString &fName, tCardFile &target, QString *error = nullptr,
                       const std::function<void()> &beforeReplace = {}, int *repairedUtf8 = nullptr);

// Writes source to fName in the container its extension calls for. A compressed file is written
// through zip (its archive name becomes fName) with zip's Password and AddEncrypt; its other
// entries, if the file had any, are not kept. False with *error when nothing was written.
bool WriteCardFileContainer(tCardFile &source, const QString &fName, TZipMaster &zip,
                            QString *error = nullptr);

// Where the backup of fName goes: backupFolder (when not empty and it exists or can be created,
// with its parents) or else the folder of fName, followed by the file name and ".bak".
QString BackupFileName(const QString &fName, const QString &backupFolder);

// Copies fName as it is now to BackupFileName, replacing an older backup atomically (and a link at the
// backup's name, never the file it points to). The copy gets fName's mode, the owner's part alone when
// ownerOnly. Nothing to do (true) when fName does not exist. False with *error when the copy failed.
bool CreateBackupCopy(const QString &fName, const QString &backupFolder, QString *error = nullptr,
                      bool ownerOnly = false);

// The backup of a compressed card file that is being protected or given a new password: the entries of
// fName as it is now, read with readPassword, are written to BackupFileName encrypted with protection's
// Password, readable by the owner alone, so that no copy readable without the new password is left. When
// that cannot be done, an older backup at that name is removed rather than left readable, and false with
// *error. Nothing to do (true) when fName does not exist.
bool CreateProtectedBackupCopy(const QString &fName, const QString &backupFolder, const QString &readPassword,
                               const TZipMaster &protection, QString *error = nullptr);

// Removes the backup of fName at BackupFileName, when there is one: a file whose protection changes while
// no backups are made must not keep its older copy. False with *error when it stays.
bool RemoveBackupCopy(const QString &fName, const QString &backupFolder, QString *error = nullptr);

// Writes Source as it is in memory, unsaved changes included, to BackupFileName of fName in the container
// fName's extension calls for, protected with Protection's Password and AddEncrypt, replacing an older
// backup (and a link at its name). The backup gets fName's mode when fName exists, the owner's part alone
// when it is protected. False with *error when it could not be made.
bool WriteCardFileBackup(tCardFile &source, const QString &fName, const QString &backupFolder,
                         const TZipMaster &protection, QString *error = nullptr);
