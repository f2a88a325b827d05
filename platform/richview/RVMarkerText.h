#pragma once

#include "platform/richview/RVListInfo.h"

#include <QString>

#include <map>
#include <vector>

class TRVMarkerItemInfo;

// Counts list markers in document order and gives the text each one shows ("3.", "iv)", a
// bullet), for the writers that have no list objects of their own to number them.
class TRVMarkerCounter
{
public:
    explicit TRVMarkerCounter(const TRVListInfos &lists);

    // The text of Marker, which must be the next marker of the document in reading order.
    QString Next(const TRVMarkerItemInfo &marker);

private:
    const TRVListInfos &fLists;
    std::map<int, std::vector<int>> fCounters;
};

// A number in the style of a list level (decimal, letters, roman numerals).
QString RVFormatListNumber(int value, TRVListType type);
