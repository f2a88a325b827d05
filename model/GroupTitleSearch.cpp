/*
 * Keeps a process-wide count of group titles compared, read and added to with relaxed atomics.
 */
#include "model/GroupTitleSearch.h"

#include <atomic>

namespace {

std::atomic<qint64> gCompared{0};

} // namespace

qint64 GroupTitlesCompared()
{
    return gCompared.load(std::memory_order_relaxed);
}

void CountGroupTitlesCompared(qint64 Count)
{
    gCompared.fetch_add(Count, std::memory_order_relaxed);
}
