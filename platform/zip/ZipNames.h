#pragma once

#include <QString>

// Stored entry names come from whoever made the archive; these turn them into something that
// can only ever name a file inside the extraction folder.

// The relative path under which an entry is extracted: backslashes count as separators,
// empty, "." and ".." components and a leading drive ("C:") are dropped, control characters
// become "_". An empty result means the name cannot be extracted at all.
QString ZipSafeRelativePath(const QString &storedName);

// True when a name may be stored as given: not empty and already in the form
// ZipSafeRelativePath would give it.
bool ZipIsStorableName(const QString &name);
