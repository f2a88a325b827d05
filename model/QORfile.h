#pragma once

#include <QString>

// Two small file helpers of the old-format code.

// True when the file's first line, read as text, begins with "PK" (every zip archive does).
// A missing or unreadable file is no zip file.
bool IsZipFile(const QString &fileName);

// Linux has no hidden attribute; the working files this is used on hold card text, so "hidden"
// here means out of reach of other users: the file, when it exists, is made readable and
// writable by its owner only. False when the file is missing or its permissions cannot be set.
bool SetFileHidden(const QString &fileName);
