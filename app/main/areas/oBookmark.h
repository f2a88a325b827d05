#pragma once

#include <QString>

// A remembered view of the main window: which group tab was chosen, what stood in the filter box,
// which list row had the focus and which one was at the top, and which editor item held the caret.
// Positions are indexes, not cards: going back to a bookmark shows whatever now sits there.
class tBookmark
{
public:
    int iListInd = -1;
    int iListTop = 0;
    int iGroup = 0;
    int iCurItemNo = -1;
    QString sFilter;
};
