/*
 * Turns list markers into the text they show, keeping a running counter for each list style and
 * level. TRVMarkerCounter::Next must see the markers in reading order. Each call advances the
 * counter of the marker's level and clears the deeper levels that reset. It then expands the
 * level's format, where each "%N:s" becomes the number of level N formatted by RVFormatListNumber.
 */
#include "platform/richview/RVMarkerText.h"

#include "platform/richview/RVItem.h"

#include <algorithm>

namespace {

QString Roman(int value)
{
    // Values outside 1..3999 get no roman form and fall back to decimal digits.
    if (value <= 0 || value >= 4000)
        return QString::number(value);
    static const int values[] = {1000, 900, 500, 400, 100, 90, 50, 40, 10, 9, 5, 4, 1};
    static const char *const digits[] = {"m",  "cm", "d",  "cd", "c",  "xc", "l",
                                         "xl", "x",  "ix", "v",  "iv", "i"};
    QString result;
    for (int i = 0; i < 13; ++i) {
        while (value >= values[i]) {
            result += QLatin1String(digits[i]);
            value -= values[i];
        }
    }
    return result;
}

QString Letters(int value)
{
    if (value <= 0)
        return QString::number(value);
    QString result;
    while (value > 0) {
        // Decrementing first gives letters with no zero digit. For 27: 26 % 26 = 0 gives 'a' and
        // leaves 1, then 0 gives another 'a', so the result is "aa". For 26 the result is "z".
        --value;
        result.prepend(QChar(u'a' + value % 26));
        value /= 26;
    }
    return result;
}

bool IsBulletType(TRVListType type)
{
    return type == rvlstBullet || type == rvlstUnicodeBullet || type == rvlstPicture ||
           type == rvlstImageList;
}

} // namespace

QString RVFormatListNumber(int value, TRVListType type)
{
    switch (type) {
    case rvlstLowerAlpha:
        return Letters(value);
    case rvlstUpperAlpha:
        return Letters(value).toUpper();
    case rvlstLowerRoman:
        return Roman(value);
    case rvlstUpperRoman:
        return Roman(value).toUpper();
    default:
        return QString::number(value);
    }
}

TRVMarkerCounter::TRVMarkerCounter(const TRVListInfos &lists)
    : fLists(lists)
{}

QString TRVMarkerCounter::Next(const TRVMarkerItemInfo &marker)
{
    if (!fLists.IsValidIndex(marker.ListNo))
        return QString();
    const TRVListInfo &list = fLists[marker.ListNo];
    if (list.Levels.empty())
        return QString();
    // A Level beyond the list's levels is clamped to the nearest existing level rather than
    // rejected.
    const int level = std::clamp(marker.Level, 0, static_cast<int>(list.Levels.size()) - 1);
    std::vector<int> &counters = fCounters[marker.ListNo];
    // Zero in a counter means the level has not been used since it was last reset.
    if (counters.size() < list.Levels.size())
        counters.resize(list.Levels.size(), 0);
    const TRVListLevel &lv = list.Levels[static_cast<size_t>(level)];
    int &counter = counters[static_cast<size_t>(level)];
    // A marker with Reset restarts at its own StartFrom. The first use of a level starts at that
    // level's StartFrom.
    if (marker.Reset)
        counter = marker.StartFrom;
    else if (counter == 0)
        counter = lv.StartFrom;
    else
        ++counter;
    // Only deeper levels with rvloLevelReset are cleared, so a sublist renumbers after each item
    // above it.
    for (size_t deeper = static_cast<size_t>(level) + 1; deeper < counters.size(); ++deeper) {
        if (list.Levels[deeper].Options.testFlag(rvloLevelReset))
            counters[deeper] = 0;
    }
    // Bullet-like types show their format text as it stands, preferring the wide string when it is
    // set.
    if (IsBulletType(lv.ListType))
        return lv.FormatStringW.isEmpty() ? lv.FormatString : lv.FormatStringW;
    const QString format = lv.FormatStringW.isEmpty() ? lv.FormatString : lv.FormatStringW;
    QString result;
    for (qsizetype i = 0; i < format.size(); ++i) {
        // "%N:s" stands for the number of level N.
        if (format[i] == u'%' && i + 3 < format.size() && format[i + 1].isDigit() && format[i + 2] == u':' &&
            format[i + 3] == u's') {
            const size_t n = static_cast<size_t>(format[i + 1].digitValue());
            if (n < counters.size()) {
                // A level not yet counted shows its StartFrom. For "%0:s.%1:s" with level 0 at 3
                // and level 1 unused and starting from 1, the result is "3.1".
                const int value = counters[n] == 0 ? list.Levels[n].StartFrom : counters[n];
                result += RVFormatListNumber(value, list.Levels[n].ListType);
            }
            // Skips the rest of the four-character placeholder. A placeholder whose digit has no
            // counter adds nothing.
            i += 3;
        } else {
            result += format[i];
        }
    }
    return result;
}
