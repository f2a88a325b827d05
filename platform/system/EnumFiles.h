#pragma once

#include <QString>
#include <QStringList>

// Lists files the way the program always listed them on its first platform: names are matched
// against a mask with "*" and "?", letter case ignored, and "*.*" also matches names without a
// dot. Results are appended in the order the file system returns the entries; the list is not
// emptied first. Entries that are neither regular files nor folders (sockets, pipes, devices,
// broken links) are not listed. Links are followed, but never into a folder that is already
// being listed further up, so a link loop ends.

// Appends Folder + "/" + name for every regular file in Folder matching Mask. A folder matching
// Mask whose name does not begin with "." is entered and every file below it is listed, to any
// depth. Folder has no trailing separator; Mask begins with a separator ("/" or "\"), for
// example "/*.dic". An empty Folder lists nothing (it never stands for the root folder).
void EnumFiles(QStringList &List, const QString &Folder, const QString &Mask);

// EnumFiles of Folder with the mask "/*.*".
void EnumFolderFiles(QStringList &List, const QString &Folder);

// Whether a file name matches a mask: "*" any run of characters, "?" one character, case
// ignored; a mask ending in ".*" also matches the name without that extension ("*.*" matches
// "README") and a mask ending in "." matches names that have no extension ("*." matches "README"
// but not "a.txt").
bool MatchesFileMask(const QString &name, const QString &mask);
