#pragma once

#include <QtGlobal>

// How many group titles the search through a file's groups by title (tCardGroups::GetGroupbyTitle) has
// compared in this process. A caller that looks up the titles of many cards or groups keeps a table of its
// own instead, and a test holds it to that.
qint64 GroupTitlesCompared();
void CountGroupTitlesCompared(qint64 Count);
