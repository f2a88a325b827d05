#include "model/xmltree/ElementPool.h"

#include "model/xmltree/ElementPoolArena.h"
#include "model/xmltree/ElementPoolBatch.h"
#include "model/xmltree/ElementPoolGrowth.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <new>
#include <thread>
#include <utility>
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
#include "platform/io/MemoryAdvice.h"
#define QOR_POOLING 1
#include <sched.h>
#include <unistd.h>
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

// Every block taken and given back goes through the pool's lock, ten million times for a large import. The C
// library's mutex takes and releases with an atomic exchange each, and each waits for the processor's
// pending writes (a document being built writes to fresh memory all the time): a tenth of that import went
// to the two. Here releasing is a plain store. The lock is held for a few instructions, except around the
// system calls that map, give back or rebuild a region; a thread that finds it held spins briefly and then
// yields its processor.
void CpuRelax() noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

class SpinLock
{
public:
    void lock() noexcept
    {
        for (int spins = 0; fHeld.exchange(true, std::memory_order_acquire); ++spins)
            while (fHeld.load(std::memory_order_relaxed)) {
                if (spins < 64)
                    CpuRelax();
                else
                    sched_yield();
                ++spins;
            }
    }
    void unlock() noexcept { fHeld.store(false, std::memory_order_release); }

private:
    std::atomic<bool> fHeld{false};
};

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
    std::uint16_t blockBytes = 0; // block size
    // Held by a thread's arena (see tElementPoolArena), which alone takes blocks from it, without the lock:
    // it is in no list of slabs with room, and blocks freed into it wait on freeList, counted in freedAside,
    // until it goes back. Set before the arena hands out a block of it, cleared under the pool's lock, and
    // read only under it.
    std::uint16_t held = 0;
    std::uint32_t freedAside = 0;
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
    SpinLock lock;
    // For each block size, the slabs in use that have room (and only those).
    Slab *withRoom[kClasses] = {};
    std::vector<Region> regions; // sorted by start
    std::size_t lastRegion = 0;  // where the last lookup found its block; the next one mostly lies there too
    char *regionNext = nullptr;  // slabs of the newest region never used yet
    char *regionEnd = nullptr;
    // The region to be used when the newest one is full, made present ahead (see tRegionPreparer); 0 when
    // none is.
    std::uintptr_t spare = 0;
    // Growth scopes alive on any thread: while one is, the spare region is made present ahead.
    std::size_t growing = 0;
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

// Address space mapped ahead for regions on huge pages, and how much of it: mapping each region alone (and
// trimming it to its alignment, and asking for huge pages) cost four calls that change the process's
// address space, each waiting for every fault and every making present under way in any thread, with the
// pool's lock held: threads making a document side by side spent more time waiting there than working.
// The space holds no memory until it is used.
constexpr std::size_t kReservedRegions = 32;

// A region aligned to its size within fresh address space of Count regions, or 0 when the system has none.
std::uintptr_t MapRegions(std::size_t Count, bool hugePages)
{
    // A region more, so that an aligned run fits; the rest goes back at once.
    const std::size_t bytes = (Count + 1) * kRegionBytes;
    void *m = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED)
        return 0;
    const auto raw = reinterpret_cast<std::uintptr_t>(m);
    const std::uintptr_t start = (raw + kRegionBytes - 1) & ~(kRegionBytes - 1);
    if (start > raw)
        munmap(m, start - raw);
    if (const std::uintptr_t tail = raw + bytes - (start + Count * kRegionBytes))
        munmap(reinterpret_cast<void *>(start + Count * kRegionBytes), tail);
    if (hugePages)
        madvise(reinterpret_cast<void *>(start), Count * kRegionBytes, MADV_HUGEPAGE);
    return start;
}

// A fresh region aligned to its size, or 0 when the system has no memory for one. p.lock is held.
std::uintptr_t MapRegion(bool hugePages)
{
    if (!hugePages)
        return MapRegions(1, false);
    static std::uintptr_t reserved = 0;
    static std::size_t reservedLeft = 0;
    if (reservedLeft == 0) {
        reserved = MapRegions(kReservedRegions, true);
        if (!reserved)
            return MapRegions(1, true);
        reservedLeft = kReservedRegions;
    }
    --reservedLeft;
    return std::exchange(reserved, reserved + kRegionBytes);
}

// Makes the next region of a growing document present on a thread of its own while the document fills
// the current one. Supplying fresh memory means the kernel zeroing every page of it, and importing a
// million cards spent a fifth of its time waiting for that, a processor or more standing idle meanwhile.
class tRegionPreparer
{
public:
    // Hands a mapped region to the thread; its memory is made present as if written, its contents (all
    // zero) unchanged, so the region may be taken into use at any time, before or while this happens.
    void Prepare(std::uintptr_t start) noexcept
    {
        if (!InOwnProcess())
            return;
        std::lock_guard l(fLock);
        if (fRefused)
            return;
        if (!fStarted) {
            try {
                std::thread([this] { Run(); }).detach();
            } catch (...) {
                fRefused = true;
                return;
            }
            fStarted = true;
        }
        fPending = start;
        fWake.notify_one();
    }

    // Drops what is waiting and returns once the thread has stopped touching memory, so that a region's
    // pages given back afterwards stay given back.
    void Cancel() noexcept
    {
        if (!InOwnProcess())
            return;
        std::unique_lock l(fLock);
        fPending = 0;
        fIdle.wait(l, [this] { return !fBusy; });
        fPrepared.store(0, std::memory_order_release);
    }

    bool Refused() const noexcept { return fRefused; }
    // The region made present last, while it stays so.
    std::uintptr_t Prepared() const noexcept { return fPrepared.load(std::memory_order_acquire); }

private:
    // A child forked while the thread ran has no such thread, and may hold the lock as the thread left it.
    bool InOwnProcess() const noexcept { return !fStarted.load() || getpid() == fProcess; }

    void Run()
    {
        std::unique_lock l(fLock);
        for (;;) {
            fWake.wait(l, [this] { return fPending != 0; });
            const std::uintptr_t start = std::exchange(fPending, 0);
            fBusy = true;
            l.unlock();
            // The region may be unmapped meanwhile, with the pool's last blocks there, and its addresses
            // even mapped again for something else: making memory present changes no contents, so that
            // costs at most its pages.
            const bool made =
                madvise(reinterpret_cast<void *>(start), kRegionBytes, MADV_POPULATE_WRITE) == 0;
            const bool unknown = !made && errno == EINVAL;
            l.lock();
            fBusy = false;
            fIdle.notify_all();
            if (made)
                fPrepared.store(start, std::memory_order_release);
            // A kernel without the request (before Linux 5.14) refuses it: the regions fault in as they are
            // written, as they did before.
            if (unknown)
                fRefused = true;
        }
    }

    std::mutex fLock;
    std::condition_variable fWake;
    std::condition_variable fIdle;
    std::uintptr_t fPending = 0;
    bool fBusy = false;
    std::atomic<bool> fRefused{false};
    std::atomic<bool> fStarted{false};
    const pid_t fProcess = getpid();
    std::atomic<std::uintptr_t> fPrepared{0};
};

tRegionPreparer &Preparer()
{
    // Never destroyed, like the pool: its thread waits on it until the program ends.
    static tRegionPreparer *preparer = new tRegionPreparer;
    return *preparer;
}

void AddRegion(PoolState &p)
{
    p.regions.reserve(p.regions.size() + 1);
    // A large document fills region after region, and on many machines most of that time goes to
    // the kernel supplying the memory a 4 KiB page at a time; huge pages cut that. The first region
    // stays with small pages, so that a small document does not take 2 MiB at once.
    const bool hugePages = !p.regions.empty() || p.spare;
    const std::uintptr_t start = p.spare ? std::exchange(p.spare, 0) : MapRegion(hugePages);
    if (!start)
        throw std::bad_alloc();
    const auto at = std::upper_bound(p.regions.begin(), p.regions.end(), start,
                                     [](std::uintptr_t a, const Region &r) { return a < r.start; });
    p.regions.insert(at, Region{start, 0, hugePages, 0});
    p.regionNext = reinterpret_cast<char *>(start);
    p.regionEnd = p.regionNext + kRegionBytes;
    // While a large document is being made (see tElementPoolGrowth) the region after this one is mapped now
    // and made present while this one fills. At most one region waits so, 2 MiB.
    if (hugePages && p.growing > 0 && !Preparer().Refused()) {
        p.spare = MapRegion(true);
        if (p.spare)
            Preparer().Prepare(p.spare);
    }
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

// The room of a slab to be used next, counted in use; its memory not touched yet.
void *TakeSlabRoom(PoolState &p)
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
    return at;
}

// Writing the head is the first touch of the slab's memory, which may fault in a fresh huge page.
Slab *StartSlab(void *At, std::uint32_t blockBytes)
{
    auto *s = ::new (At) Slab;
    s->untouched = kHeaderBytes;
    s->blockBytes = static_cast<std::uint16_t>(blockBytes);
    return s;
}

Slab *NewSlab(PoolState &p, std::uint32_t blockBytes)
{
    return StartSlab(TakeSlabRoom(p), blockBytes);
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

namespace {

// The slabs a thread's arena holds, one of each block size at most.
struct ArenaState
{
    int depth = 0;
    Slab *slabs[kClasses] = {};
};

thread_local ArenaState tArena;

// Hands a slab an arena held back to the pool, its blocks freed meanwhile taken into account. p.lock is held.
void GiveBackHeld(PoolState &p, Slab *s)
{
    s->held = 0;
    p.blocks += s->live - s->freedAside;
    s->live -= s->freedAside;
    s->freedAside = 0;
    Slab *&withRoom = p.withRoom[s->blockBytes / kGrain - 1];
    // As when its last block is freed: an empty slab stays only as the one of its size with room.
    if (s->live == 0 && withRoom)
        ReleaseSlab(p, *RegionOf(p, s), s);
    else if (HasRoom(s))
        Link(withRoom, s);
}

// A fresh slab of the size class Index for this thread's arena, in place of Full (null when it had none).
Slab *HoldNewSlab(std::size_t Index, Slab *Full)
{
    void *at;
    {
        PoolState &p = State();
        std::lock_guard guard(p.lock);
        if (Full)
            GiveBackHeld(p, Full);
        at = TakeSlabRoom(p);
    }
    // Started outside the lock: faulting in a fresh region there kept every other thread waiting for it.
    // Nothing else reaches the slab before its first block is handed out.
    Slab *s = StartSlab(at, static_cast<std::uint32_t>((Index + 1) * kGrain));
    s->held = 1;
    return s;
}

void *ArenaAllocate(std::size_t Index)
{
    Slab *&s = tArena.slabs[Index];
    if (!s || s->untouched + s->blockBytes > kSlabBytes)
        s = HoldNewSlab(Index, s);
    void *block = reinterpret_cast<char *>(s) + s->untouched;
    s->untouched += s->blockBytes;
    ++s->live;
    return block;
}

} // namespace

void *tElementPool::Allocate(std::size_t Bytes)
{
    if (Bytes > kLargestPooled)
        return ::operator new(Bytes);
    const std::size_t index = Bytes == 0 ? 0 : (Bytes - 1) / kGrain;
    if (tArena.depth > 0)
        return ArenaAllocate(index);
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
    auto *f = static_cast<FreeBlock *>(Block);
    if (s->held) {
        f->next = s->freeList;
        s->freeList = f;
        ++s->freedAside;
        return true;
    }
    Slab *&withRoom = p.withRoom[s->blockBytes / kGrain - 1];
    if (!HasRoom(s))
        Link(withRoom, s);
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

tElementPoolArena::tElementPoolArena()
{
    ++tArena.depth;
}

tElementPoolArena::~tElementPoolArena()
{
    if (--tArena.depth > 0)
        return;
    PoolState &p = State();
    std::lock_guard guard(p.lock);
    for (Slab *&s : tArena.slabs)
        if (s)
            GiveBackHeld(p, std::exchange(s, nullptr));
}

tElementPoolGrowth::tElementPoolGrowth()
{
    PoolState &p = State();
    std::lock_guard guard(p.lock);
    if (p.growing++ == 0 && p.spare)
        Preparer().Prepare(p.spare);
}

// The spare region's pages go back: a document loaded or imported must not leave 2 MiB more resident
// than it holds.
tElementPoolGrowth::~tElementPoolGrowth()
{
    PoolState &p = State();
    std::lock_guard guard(p.lock);
    if (--p.growing > 0 || !p.spare)
        return;
    Preparer().Cancel();
    madvise(reinterpret_cast<void *>(p.spare), kRegionBytes, MADV_DONTNEED);
}

tElementPool::tUsage tElementPool::Usage()
{
    PoolState &p = State();
    std::lock_guard guard(p.lock);
    std::size_t slabs = 0;
    for (const Region &r : p.regions)
        slabs += r.slabsInUse;
    return {p.blocks, slabs, p.cached.size() + p.resident.size(), p.regions.size(),
            p.spare != 0 && Preparer().Prepared() == p.spare};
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
tElementPoolArena::tElementPoolArena() = default;
tElementPoolArena::~tElementPoolArena() = default;
tElementPoolGrowth::tElementPoolGrowth() = default;
tElementPoolGrowth::~tElementPoolGrowth() = default;

tElementPool::tUsage tElementPool::Usage()
{
    return {};
}

bool tElementPool::Pooling()
{
    return false;
}

#endif
