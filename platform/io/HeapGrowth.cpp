#include "platform/io/HeapGrowth.h"

#include <cstdint>

// A sanitizer brings an allocator of its own, which neither grows the glibc heap nor reads its settings.
#if defined(__SANITIZE_ADDRESS__)
#define QOR_OTHER_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QOR_OTHER_ALLOCATOR 1
#endif
#endif

#if defined(__linux__) && defined(__GLIBC__) && !defined(QOR_OTHER_ALLOCATOR)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#define QOR_HEAP_HINTS 1
#endif

namespace {

#ifdef QOR_HEAP_HINTS
constexpr std::uintptr_t kHugePage = 2u << 20;
// The heap then grows in steps this large, so that most new memory is first touched after the advice
// covers it.
constexpr int kTopPad = 64 << 20;
constexpr int kDefaultTopPad = 128 << 10;

char *AlignDown(void *p)
{
    return reinterpret_cast<char *>(reinterpret_cast<std::uintptr_t>(p) & ~(kHugePage - 1));
}
#endif

} // namespace

tLargeHeapGrowth::tLargeHeapGrowth()
{
#ifdef QOR_HEAP_HINTS
    mallopt(M_TOP_PAD, kTopPad);
    fStart = AlignDown(sbrk(0));
    Grown();
#endif
}

tLargeHeapGrowth::~tLargeHeapGrowth()
{
#ifdef QOR_HEAP_HINTS
    mallopt(M_TOP_PAD, kDefaultTopPad);
    // What the load held only while it ran (its read buffers, the tables of shared names and texts) lies
    // freed between what it keeps, where the heap would hold on to it: about a tenth of a large file's
    // memory after the load. Giving those pages back takes a few milliseconds.
    malloc_trim(0);
#endif
}

void tLargeHeapGrowth::Grown()
{
#ifdef QOR_HEAP_HINTS
    char *end = static_cast<char *>(sbrk(0));
    if (end <= fStart)
        return;
    // The whole range each time: the heap may have given its top back (a large block freed there, a trim)
    // and grown into it again since the last call, and memory it grows into comes without the advice. Where
    // the advice is already there the call changes nothing; advice for addresses not (or no longer) in the
    // heap fails harmlessly.
    madvise(fStart, static_cast<std::size_t>(end - fStart), MADV_HUGEPAGE);
#endif
}

bool tLargeHeapGrowth::Supported()
{
#ifdef QOR_HEAP_HINTS
    return true;
#else
    return false;
#endif
}
