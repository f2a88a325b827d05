#include "model/xmltree/ElementPool.h"

#include "model/xmltree/ElementPoolBatch.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

// A sanitizer's checks only see blocks its own allocator hands out.
#if defined(__SANITIZE_ADDRESS__)
#define QOR_HEAP_ONLY 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QOR_HEAP_ONLY 1
#endif
#endif

#if defined(__linux__) && !defined(QOR_HEAP_ONLY)
#include <sys/mman.h>
#define QOR_POOLING 1
// Older C library headers lack it; a kernel that does not know it refuses the call, which costs nothing.
#ifndef MADV_COLLAPSE
#define MADV_COLLAPSE 25
#endif
#endif

#ifdef QOR_POOLING

namespace {

constexpr std::size_t kGrain = 8;
constexpr std::size_t kClasses = tElementPool::kLargestPooled / kGrain;
// Small slabs keep the memory a partly filled slab of each size holds small: with a block size for
// every 8 bytes, most of the 64 sizes have one slab being filled at any time.
constexpr std::size_t kSlabBytes = 16 << 10;
// Emptied slabs keep their pages until more have gathered than this many, or than a quarter of the slabs
// in use; then their pages go back together. Giving back one slab's pages at a time cost a system call
// and a flush of every processor's address cache for each of thousands of slabs when a large file
// closed, where most slabs go back with their whole region a little later anyway.
constexpr std::size_t kResidentSlabs = 512;
// Slabs are cut from regions this large and aligned to their size, so a block's region is found by
// masking its address.
constexpr std::size_t kRegionBytes = 2 << 20;

struct FreeBlock
{
    FreeBlock *next;
};

// The head of every slab; its blocks follow.
struct Slab
{
    Slab *prev = nullptr; // in its size's list of slabs with room
    Slab *next = nullptr;
    FreeBlock *freeList = nullptr;
    std::uint32_t live = 0;       // blocks handed out
    std::uint32_t untouched = 0;  // offset of the first block never handed out
    std::uint32_t blockBytes = 0; // block size
};
constexpr std::size_t kHeaderBytes = (sizeof(Slab) + kGrain - 1) / kGrain * kGrain;

struct Region
{
    std::uintptr_t start;
    std::size_t slabsInUse;     // slabs cut from it and not given back
    bool hugePages = false;     // asked for huge pages
    std::size_t pagesGiven = 0; // slabs whose pages went back since it was last made whole again
};

struct PoolState
{
    std::size_t slabsInUse = 0;
    std::mutex lock;
    // For each block size, the slabs in use that have room (and only those).
    Slab *withRoom[kClasses] = {};
    std::vector<Region> regions; // sorted by start
    std::size_t lastRegion = 0;  // where the last lookup found its block; the next one mostly lies there too
    char *regionNext = nullptr;  // slabs of the newest region never used yet
    char *regionEnd = nullptr;
    // Emptied slabs, their pages given back (or taken again with their region's huge page), ready for any
    // size.
    std::vector<Slab *> cached;
    std::vector<Slab *> resident; // emptied slabs still holding their pages, ready for any size
    std::size_t blocks = 0;
    // Batches alive on any thread: while one is, emptied slabs keep their pages (see ReleaseSlab).
    std::size_t batches = 0;
    // A region could not be made one huge page again (none free, or a kernel without the request): no
    // other is tried until more pages have gone back, so that a machine short of huge pages does not pay
    // for a refused request on every region.
    bool collapseRefused = false;
};

PoolState &State()
{
    // Never destroyed: blocks may still be freed while the program's static objects go away.
    static PoolState *state = new PoolState;
    return *state;
}

bool HasRoom(const Slab *s)
{
    return s->freeList || s->untouched + s->blockBytes <= kSlabBytes;
}

void Link(Slab *&head, Slab *s)
{
    s->prev = nullptr;
    s->next = head;
    if (head)
        head->prev = s;
    head = s;
}

void Unlink(Slab *&head, Slab *s)
{
    if (s->prev)
        s->prev->next = s->next;
    else
        head = s->next;
    if (s->next)
        s->next->prev = s->prev;
    s->prev = s->next = nullptr;
}

void AddRegion(PoolState &p)
{
    p.regions.reserve(p.regions.size() + 1);
    // Twice the size, so that an aligned region fits; the rest goes back at once.
    void *m = mmap(nullptr, 2 * kRegionBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED)
        throw std::bad_alloc();
    const auto raw = reinterpret_cast<std::uintptr_t>(m);
    const std::uintptr_t start = (raw + kRegionBytes - 1) & ~(kRegionBytes - 1);
    if (start > raw)
        munmap(m, start - raw);
    if (const std::uintptr_t tail = raw + 2 * kRegionBytes - (start + kRegionBytes))
        munmap(reinterpret_cast<void *>(start + kRegionBytes), tail);
    // A large document fills region after region, and on many machines most of that time goes to
    // the kernel supplying the memory a 4 KiB page at a time; huge pages cut that. The first region
    // stays with small pages, so that a small document does not take 2 MiB at once.
    const bool hugePages = !p.regions.empty();
    if (hugePages)
        madvise(reinterpret_cast<void *>(start), kRegionBytes, MADV_HUGEPAGE);
    const auto at = std::upper_bound(p.regions.begin(), p.regions.end(), start,
                                     [](std::uintptr_t a, const Region &r) { return a < r.start; });
    p.regions.insert(at, Region{start, 0, hugePages, 0});
    p.regionNext = reinterpret_cast<char *>(start);
    p.regionEnd = p.regionNext + kRegionBytes;
}

// The region holding Address, or null when the pool never handed it out.
Region *RegionOf(PoolState &p, const void *Address)
{
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(Address) & ~(kRegionBytes - 1);
    if (p.lastRegion < p.regions.size() && p.regions[p.lastRegion].start == start)
        return &p.regions[p.lastRegion];
    const auto at = std::lower_bound(p.regions.begin(), p.regions.end(), start,
                                     [](const Region &r, std::uintptr_t a) { return r.start < a; });
    if (at == p.regions.end() || at->start != start)
        return nullptr;
    p.lastRegion = static_cast<std::size_t>(at - p.regions.begin());
    return &*at;
}

Slab *NewSlab(PoolState &p, std::uint32_t blockBytes)
{
    void *at;
    if (!p.resident.empty()) {
        at = p.resident.back();
        p.resident.pop_back();
    } else if (!p.cached.empty()) {
        at = p.cached.back();
        p.cached.pop_back();
        // Giving back part of a region split its huge page, and each of its pages taken again faulted in
        // alone: after a large file was replaced by another (whose blocks partly landed in the old file's
        // slabs), the next run over all cards faulted hundreds of megabytes in 4 KiB at a time and then
        // reached them through as many address-cache entries, half as long again as the same run on a
        // freshly loaded file. The region is made one huge page again at once; emptied slabs are taken
        // last in first out, and those given back together lie side by side, so the next ones mostly
        // come from the same region.
        Region *r = RegionOf(p, at);
        if (r->pagesGiven > 0 && r->hugePages && !p.collapseRefused)
            p.collapseRefused = madvise(reinterpret_cast<void *>(r->start), kRegionBytes, MADV_COLLAPSE) != 0;
        r->pagesGiven = 0;
    } else {
        if (p.regionNext == p.regionEnd)
            AddRegion(p);
        at = p.regionNext;
        p.regionNext += kSlabBytes;
    }
    ++RegionOf(p, at)->slabsInUse;
    ++p.slabsInUse;
    auto *s = ::new (at) Slab;
    s->untouched = kHeaderBytes;
    s->blockBytes = blockBytes;
    return s;
}

// Gives the pages of the resident emptied slabs back, slabs side by side in one call.
void GiveBackResident(PoolState &p)
{
    std::sort(p.resident.begin(), p.resident.end());
    // The cache only grows as slabs empty; without room to remember them they stay mapped, unused, until
    // their region goes.
    try {
        p.cached.reserve(p.cached.size() + p.resident.size());
    } catch (...) {
        p.resident.clear();
        return;
    }
    std::size_t i = 0;
    while (i < p.resident.size()) {
        char *first = reinterpret_cast<char *>(p.resident[i]);
        std::size_t j = i + 1;
        while (j < p.resident.size() &&
               reinterpret_cast<char *>(p.resident[j]) == first + (j - i) * kSlabBytes)
            ++j;
        madvise(first, (j - i) * kSlabBytes, MADV_DONTNEED);
        for (; i < j; ++i)
            ++RegionOf(p, p.resident[i])->pagesGiven;
    }
    p.cached.insert(p.cached.end(), p.resident.begin(), p.resident.end());
    p.collapseRefused = false;
    p.resident.clear();
}

bool ResidentOverLimit(const PoolState &p)
{
    return p.resident.size() >= std::max(kResidentSlabs, p.slabsInUse / 4);
}

// Keeps an empty slab for reuse; a region left without slabs in use is unmapped whole, unless new slabs
// are still being cut from it.
void ReleaseSlab(PoolState &p, Region &r, Slab *s)
{
    --r.slabsInUse;
    --p.slabsInUse;
    const std::uintptr_t start = r.start;
    const bool newest = reinterpret_cast<std::uintptr_t>(p.regionEnd) == start + kRegionBytes;
    if (r.slabsInUse == 0 && !newest) {
        const auto inRegion = [&](Slab *c) {
            const auto at = reinterpret_cast<std::uintptr_t>(c);
            return at >= start && at < start + kRegionBytes;
        };
        std::erase_if(p.cached, inRegion);
        std::erase_if(p.resident, inRegion);
        munmap(reinterpret_cast<void *>(start), kRegionBytes);
        p.regions.erase(p.regions.begin() + (&r - p.regions.data()));
        return;
    }
    try {
        p.resident.push_back(s);
    } catch (...) {
        return;
    }
    if (p.batches == 0 && ResidentOverLimit(p))
        GiveBackResident(p);
}

} // namespace

void *tElementPool::Allocate(std::size_t Bytes)
{
    if (Bytes > kLargestPooled)
        return ::operator new(Bytes);
    const std::size_t index = Bytes == 0 ? 0 : (Bytes - 1) / kGrain;
    PoolState &p = State();
    std::lock_guard guard(p.lock);
    Slab *&withRoom = p.withRoom[index];
    Slab *s = withRoom;
    if (!s) {
        s = NewSlab(p, static_cast<std::uint32_t>((index + 1) * kGrain));
        Link(withRoom, s);
    }
    void *block;
    if (s->freeList) {
        block = s->freeList;
        s->freeList = s->freeList->next;
    } else {
        block = reinterpret_cast<char *>(s) + s->untouched;
        s->untouched += s->blockBytes;
    }
    ++s->live;
    ++p.blocks;
    if (!HasRoom(s))
        Unlink(withRoom, s);
    return block;
}

namespace {

// Gives Block back to its slab; false when no slab holds it (it came from the general heap). p.lock is
// held.
bool FreeLocked(PoolState &p, void *Block)
{
    Region *r = RegionOf(p, Block);
    if (!r)
        return false;
    auto *s = reinterpret_cast<Slab *>(reinterpret_cast<std::uintptr_t>(Block) & ~(kSlabBytes - 1));
    Slab *&withRoom = p.withRoom[s->blockBytes / kGrain - 1];
    if (!HasRoom(s))
        Link(withRoom, s);
    auto *f = static_cast<FreeBlock *>(Block);
    f->next = s->freeList;
    s->freeList = f;
    --s->live;
    --p.blocks;
    // An empty slab goes back to the system unless it is the only one of its size with room,
    // which saves a fresh slab on the next block of that size.
    if (s->live == 0 && withRoom->next) {
        Unlink(withRoom, s);
        ReleaseSlab(p, *r, s);
    }
    return true;
}

struct BatchState
{
    static constexpr std::size_t kBlocks = 1024;
    int depth = 0;
    std::size_t count = 0;
    void *blocks[kBlocks];

    void Flush()
    {
        if (count == 0)
            return;
        PoolState &p = State();
        std::lock_guard guard(p.lock);
        for (std::size_t i = 0; i < count; ++i)
            if (!FreeLocked(p, blocks[i]))
                ::operator delete(blocks[i]);
        count = 0;
    }
};

thread_local BatchState tBatch;

} // namespace

void tElementPool::Free(void *Block) noexcept
{
    if (!Block)
        return;
    if (tBatch.depth > 0) {
        tBatch.blocks[tBatch.count++] = Block;
        if (tBatch.count == BatchState::kBlocks)
            tBatch.Flush();
        return;
    }
    PoolState &p = State();
    {
        std::lock_guard guard(p.lock);
        if (FreeLocked(p, Block))
            return;
    }
    ::operator delete(Block);
}

// A batch mostly frees a whole document: most of its emptied slabs go back with their whole region once
// the region is empty, so their pages are given back one slab at a time only when the batch is over.
// Giving them back as they emptied split the regions' huge pages and flushed every processor's address
// cache for each range, most of the time of closing a large file.
tElementPoolBatch::tElementPoolBatch()
{
    if (tBatch.depth++ > 0)
        return;
    PoolState &p = State();
    std::lock_guard guard(p.lock);
    ++p.batches;
}

tElementPoolBatch::~tElementPoolBatch()
{
    if (--tBatch.depth > 0)
        return;
    tBatch.Flush();
    PoolState &p = State();
    std::lock_guard guard(p.lock);
    if (--p.batches == 0 && ResidentOverLimit(p))
        GiveBackResident(p);
}

tElementPool::tUsage tElementPool::Usage()
{
    PoolState &p = State();
    std::lock_guard guard(p.lock);
    std::size_t slabs = 0;
    for (const Region &r : p.regions)
        slabs += r.slabsInUse;
    return {p.blocks, slabs, p.cached.size() + p.resident.size(), p.regions.size()};
}

bool tElementPool::Pooling()
{
    return true;
}

#else

void *tElementPool::Allocate(std::size_t Bytes)
{
    return ::operator new(Bytes);
}

void tElementPool::Free(void *Block) noexcept
{
    ::operator delete(Block);
}

tElementPoolBatch::tElementPoolBatch() = default;
tElementPoolBatch::~tElementPoolBatch() = default;

tElementPool::tUsage tElementPool::Usage()
{
    return {};
}

bool tElementPool::Pooling()
{
    return false;
}

#endif
