/*
 * Holds a process-wide atomic flag, set once the ending begins and readable from any thread.
 */
#include "model/ProcessEnd.h"

#include <atomic>

namespace {

std::atomic<bool> gEnding{false};

} // namespace

void SetProcessEnding()
{
    gEnding = true;
}

bool ProcessEnding()
{
    return gEnding;
}
