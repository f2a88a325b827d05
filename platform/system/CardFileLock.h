#pragma once

#include <QString>

// Holds the open card file so that another running instance (or another program that honours
// advisory locks) cannot take it for writing while it is shown: the file is kept open for
// reading with a shared flock(2) lock. The descriptor is opened close-on-exec, so programs the
// card manager starts never inherit the hold.

// Results of CheckFileAccess; the values are the error codes the program has always reported.
constexpr int ERROR_SUCCESS = 0;
constexpr int ERROR_FILE_NOT_FOUND = 2;
constexpr int ERROR_ACCESS_DENIED = 5;
constexpr int ERROR_GEN_FAILURE = 31;
constexpr int ERROR_SHARING_VIOLATION = 32;

// Releases the current hold, then holds FileName. When the file cannot be opened or another
// process has it locked for writing, nothing is reported and nothing is held.
void HoldCardFileLock(const QString &FileName);

// Closes the held file, if any.
void ReleaseCardFileLock();

// The descriptor of the held file, -1 when nothing is held.
int CardFileLockHandle();

// Whether FileName could be opened for reading and writing now:
// ERROR_SUCCESS; ERROR_FILE_NOT_FOUND when it is missing; ERROR_ACCESS_DENIED when it has no
// write permission bit (also when running as root), cannot be opened for writing or is a folder;
// ERROR_SHARING_VIOLATION when this or another process holds it (a shared or exclusive flock);
// ERROR_GEN_FAILURE for any other failure.
int CheckFileAccess(const QString &FileName);

// The message the system gives for one of the codes above.
QString SysErrorMessage(int code);
