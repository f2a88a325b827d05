#pragma once

#include <algorithm>
#include <cstddef>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

// Work over Count items shared out in contiguous parts, each on a processor of its own, for lists long enough
// to repay starting threads (a card list of a million sorted on one thread kept the window waiting for
// seconds). Work(Begin, End, Part) runs once for each part, the first on the calling thread; parts never
// overlap and together cover [0, Count). Whatever a part throws comes out here once every part has ended.
// The parts depend on Count and the processors only, so two calls with the same Count share out alike.
namespace inparts {

// Fewer items than this a part are done on the calling thread.
constexpr std::size_t kMinItemsAPart = 16384;
constexpr unsigned kMaxParts = 8;

inline std::size_t PartsFor(std::size_t Count)
{
    const std::size_t processors = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxParts);
    return std::clamp<std::size_t>(Count / kMinItemsAPart, 1, processors);
}

inline std::size_t PartBegin(std::size_t Count, std::size_t Parts, std::size_t Part)
{
    return Count / Parts * Part + std::min(Part, Count % Parts);
}

template <class Work> void Run(std::size_t Count, std::size_t Parts, Work &&work)
{
    std::vector<std::exception_ptr> failed(Parts);
    const auto part = [&](std::size_t p) {
        try {
            work(PartBegin(Count, Parts, p), PartBegin(Count, Parts, p + 1), p);
        } catch (...) {
            failed[p] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(Parts);
    std::size_t started = 1;
    for (; started < Parts; ++started) {
        try {
            threads.emplace_back(part, started);
        } catch (const std::system_error &) {
            // No thread to be had: the parts left are done here.
            break;
        }
    }
    part(0);
    for (std::size_t p = started; p < Parts; ++p)
        part(p);
    for (std::thread &t : threads)
        t.join();
    for (const std::exception_ptr &e : failed)
        if (e)
            std::rethrow_exception(e);
}

} // namespace inparts
