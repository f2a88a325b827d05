#pragma once

#include <QString>

// Where things live, and copying files in bulk.
//
// Special folders on Linux: the documents folder is the desktop's documents folder
// (XDG_DOCUMENTS_DIR), the per-user application-data folder is $XDG_CONFIG_HOME and the shared
// application-data folder is $XDG_DATA_HOME (no folder all users may write exists here). Callers
// append "qorCardfile" themselves, as they always did. Paths come without a trailing separator,
// except GetTempDir and GetPrivateTempDir, which end in "/".

// Whether the file system holding a path ("drive": a mount point or any path on it) lies on
// removable media (see RemovableDrives.h). Network file systems never count.
bool IsRemovableDrive(const QString &drive);

// Whether a program file at this path runs in portable mode: it lies on removable media and the folder
// beside it may be written (a system installed on a USB disk keeps its programs in folders the user may not
// write to, and a read-only medium holds no settings).
bool IsPortableProgramFile(const QString &programFile);

// IsPortableProgramFile of the running program: the switch of portable mode.
bool IsRunningFromRemovableDrive();

// The system's folder for temporary files, with a trailing "/".
QString GetTempDir();

// A folder only this user can enter (mode 0700, owned by us), with a trailing "/": "qorCardfile" in
// $XDG_RUNTIME_DIR when that is set, else "qorCardfile-<uid>" in the temporary folder. Private work
// such as decrypted data, the card clipboard and the instance sockets goes here. The same
// folder for every instance the user runs. Empty when it cannot be created or when a folder of
// that name exists that is not ours (or is a link).
QString GetPrivateTempDir();

// Why Path cannot be read as a file: "it is a folder", "it is a named pipe", ... (a link counts as what
// it leads to); empty for a regular file and for a path that does not exist, which the caller reports
// as missing. Asks the file system only (stat), never opens: opening a named pipe waits for a writer.
QString WhyNotARegularFile(const QString &path);

// Shell folder identifiers the program asks for.
constexpr int CSIDL_PERSONAL = 5;
constexpr int CSIDL_APPDATA = 26;
constexpr int CSIDL_COMMON_APPDATA = 35;

// The current path of one of the folders above, without trailing separator; empty for any other
// identifier or when the desktop gives none.
QString GetSpecialFolder(int csidl);
QString GetMyDocumentsFolder();
QString GetAppDataFolder();
QString GetCommonAppDataFolder();

// Shell file operations.
constexpr int FO_MOVE = 1;
constexpr int FO_COPY = 2;
constexpr int FO_DELETE = 3;
constexpr int FO_RENAME = 4;

// One file operation without confirmations. source is one path: a file, a folder (its whole
// tree), or a wildcard name in a folder ("/data/*.qor"), which then matches files only. For
// FO_COPY and FO_MOVE, target is the folder to copy into when it exists as a folder (or when the
// source has wildcards; it is then created), else the new path; existing files are replaced and
// keep the source's permissions and modification time. FO_RENAME gives the source the path
// target; FO_DELETE ignores target.
// Copying or moving something onto itself or a folder into itself is refused; an empty source or
// target is refused. True when everything succeeded. Failures are described in *errorText when
// it is given, else shown to the user in an error box (there is no shell to show them).
bool ShellFileOperation(int operation, const QString &source, const QString &target,
                        QString *errorText = nullptr);

// ShellFileOperation with FO_COPY.
bool ShellCopy(const QString &source, const QString &target, QString *errorText = nullptr);
