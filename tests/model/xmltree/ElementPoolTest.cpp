#include "model/xmltree/ElementPool.h"

#include "model/xmltree/ElementPoolArena.h"
#include "model/xmltree/ElementPoolBatch.h"
#include "model/xmltree/ElementPoolGrowth.h"
#include "model/xmltree/RVXMLBase.h"

#include <QIODevice>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#ifdef __linux__
#include "platform/io/MemoryAdvice.h"

#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

struct tBlock
{
    unsigned char *At;
    std::size_t Bytes;
    unsigned char Mark;
};

void Fill(const tBlock &b)
{
    std::memset(b.At, b.Mark, b.Bytes);
}

// True when no other block wrote into this one since it was filled.
bool Intact(const tBlock &b)
{
    for (std::size_t i = 0; i < b.Bytes; ++i)
        if (b.At[i] != b.Mark)
            return false;
    return true;
}

tBlock Take(std::size_t bytes, unsigned char mark)
{
    tBlock b{static_cast<unsigned char *>(tElementPool::Allocate(bytes)), bytes, mark};
    Fill(b);
    return b;
}

#ifdef __linux__
long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

long ThisThreadsMinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// Whether this kernel makes memory present on request (Linux 5.14 on).
bool PopulateOnRequest()
{
    constexpr std::size_t kBytes = 64 << 10;
    void *m = mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED)
        return false;
    const bool made = madvise(m, kBytes, MADV_POPULATE_WRITE) == 0;
    munmap(m, kBytes);
    return made;
}

// Whether this machine can turn a range of small pages into a huge page on request: not where huge
// pages are switched off, on kernels without the request, or while no huge page is free.
bool HugePagesOnRequest()
{
    std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string line;
    if (!std::getline(setting, line) || line.find("[never]") != std::string::npos)
        return false;
    constexpr std::size_t kHuge = 2 << 20;
    void *m = mmap(nullptr, 2 * kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED)
        return false;
    auto *aligned =
        reinterpret_cast<char *>((reinterpret_cast<std::uintptr_t>(m) + kHuge - 1) & ~(kHuge - 1));
    madvise(aligned, kHuge, MADV_NOHUGEPAGE);
    aligned[0] = 1;
    madvise(aligned, kHuge, MADV_HUGEPAGE);
    const bool collapsed = madvise(aligned, kHuge, MADV_COLLAPSE) == 0;
    munmap(m, 2 * kHuge);
    return collapsed;
}
#endif

} // namespace

// Every size the slabs hold, the sizes just past them and an empty request: each block is aligned for
// the model's pointers, holds what was asked for, and no block overlaps another, whatever order they
// are freed in.
TEST(ElementPool, BlocksOfEverySizeAreAlignedAndKeepTheirContents)
{
    const std::size_t before = tElementPool::Usage().Blocks;
    std::vector<tBlock> blocks;
    for (int round = 0; round < 3; ++round)
        for (std::size_t bytes = 0; bytes <= tElementPool::kLargestPooled + 40; ++bytes)
            blocks.push_back(Take(bytes, static_cast<unsigned char>(bytes * 7 + round)));
    for (const tBlock &b : blocks) {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b.At) % 8, 0u) << b.Bytes << " bytes";
        ASSERT_TRUE(Intact(b)) << b.Bytes << " bytes";
    }
    // Free every other block, fill the holes again, then check all.
    for (std::size_t i = 0; i < blocks.size(); i += 2) {
        tElementPool::Free(blocks[i].At);
        blocks[i] = Take(blocks[i].Bytes, static_cast<unsigned char>(~blocks[i].Mark));
    }
    for (const tBlock &b : blocks)
        ASSERT_TRUE(Intact(b)) << b.Bytes << " bytes";
    for (const tBlock &b : blocks)
        tElementPool::Free(b.At);
    tElementPool::Free(nullptr);
    EXPECT_EQ(tElementPool::Usage().Blocks, before);
}

// A large document closed must not keep its memory: slabs whose blocks are all freed go back (all but
// one of each size), regions left empty are unmapped, and the next document's blocks reuse what is
// kept.
TEST(ElementPool, EmptiedSlabsAreGivenBackAndReused)
{
    if (!tElementPool::Pooling())
        GTEST_SKIP() << "every block comes from the general heap in this build";
    constexpr std::size_t kBytes = 296; // 55 to a slab
    const tElementPool::tUsage start = tElementPool::Usage();
    // Enough blocks to use up every slab kept for reuse, what is left of the newest region and a slab
    // of this size with room, and still fill three new regions (128 slabs each).
    const std::size_t kCount = (start.CachedSlabs + 4 * 128 + 1) * 55;
    std::vector<void *> blocks;
    for (std::size_t i = 0; i < kCount; ++i)
        blocks.push_back(tElementPool::Allocate(kBytes));
    const tElementPool::tUsage full = tElementPool::Usage();
    EXPECT_GE(full.Slabs, start.Slabs + kCount / 55 - 1); // a slab of this size may have had room
    EXPECT_GE(full.Regions, start.Regions + 3);
    for (void *b : blocks)
        tElementPool::Free(b);
    const tElementPool::tUsage freed = tElementPool::Usage();
    EXPECT_LE(freed.Slabs, start.Slabs + 1);
    EXPECT_LE(freed.Regions, start.Regions + 1);
    EXPECT_GT(freed.CachedSlabs, 0u);

    blocks.clear();
    for (int i = 0; i < 55 * 3; ++i)
        blocks.push_back(tElementPool::Allocate(kBytes));
    EXPECT_LT(tElementPool::Usage().CachedSlabs, freed.CachedSlabs);
    EXPECT_EQ(tElementPool::Usage().Regions, freed.Regions);
    for (void *b : blocks)
        tElementPool::Free(b);
}

// Blocks taken and given back from several threads at once never overlap and all come back. The
// threads stay within the pool's sizes and allocate nothing else, so that the general heap makes no
// arenas for them that would stay behind for the other tests of this process.
TEST(ElementPool, ThreadsSharingThePoolNeverShareABlock)
{
    constexpr int kThreads = 4;
    constexpr int kOperations = 20000;
    const std::size_t before = tElementPool::Usage().Blocks;
    std::vector<std::vector<tBlock>> live(kThreads);
    for (auto &l : live)
        l.reserve(kOperations);
    std::vector<int> faults(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &faults, &live = live[t]] {
            std::mt19937 random(1234 + t);
            for (int op = 0; op < kOperations; ++op) {
                if (!live.empty() && random() % 3 == 0) {
                    const std::size_t k = random() % live.size();
                    faults[t] += !Intact(live[k]);
                    tElementPool::Free(live[k].At);
                    live[k] = live.back();
                    live.pop_back();
                } else {
                    live.push_back(Take(random() % (tElementPool::kLargestPooled + 1),
                                        static_cast<unsigned char>(t * 50 + op % 50)));
                }
            }
            for (const tBlock &b : live) {
                faults[t] += !Intact(b);
                tElementPool::Free(b.At);
            }
        });
    for (std::thread &t : threads)
        t.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(faults[t], 0) << "thread " << t;
    EXPECT_EQ(tElementPool::Usage().Blocks, before);
}

// Blocks freed while a batch lives go back together; nested batches give back what is left when the
// outermost one ends, blocks from the general heap among them, and nothing freed is lost.
TEST(ElementPool, BlocksFreedInBatchesAllComeBack)
{
    const std::size_t before = tElementPool::Usage().Blocks;
    std::vector<tBlock> blocks;
    for (int i = 0; i < 5000; ++i)
        blocks.push_back(Take(static_cast<std::size_t>(i) % (tElementPool::kLargestPooled + 64),
                              static_cast<unsigned char>(i)));
    {
        const tElementPoolBatch outer;
        for (std::size_t i = 0; i < blocks.size() / 2; ++i)
            tElementPool::Free(blocks[i].At);
        {
            const tElementPoolBatch inner;
            for (std::size_t i = blocks.size() / 2; i < blocks.size() - 10; ++i) {
                ASSERT_TRUE(Intact(blocks[i])) << i;
                tElementPool::Free(blocks[i].At);
            }
        }
        for (std::size_t i = blocks.size() - 10; i < blocks.size(); ++i)
            tElementPool::Free(blocks[i].At);
        if (tElementPool::Pooling()) {
            EXPECT_GT(tElementPool::Usage().Blocks, before)
                << "the last blocks went back before the batch ended";
        }
    }
    EXPECT_EQ(tElementPool::Usage().Blocks, before);
}

// Threads take blocks in arenas of their own while this thread frees a third of them as they come and takes
// blocks of the same sizes from the shared slabs: no block overlaps another, whichever thread took or
// freed it, and once the arenas have ended every block freed into their slabs is counted back. The arena
// threads allocate nothing but blocks of the pool's sizes and the hand-over list's room.
TEST(ElementPool, ArenasKeepTheirSlabsApartFromBlocksOtherThreadsFreeAndTake)
{
    constexpr int kThreads = 4;
    constexpr int kBlocks = 30000;
    const std::size_t before = tElementPool::Usage().Blocks;
    std::mutex lock;
    std::vector<tBlock> handed;
    handed.reserve(kThreads * kBlocks);
    std::atomic<int> running{kThreads};
    std::vector<std::vector<tBlock>> kept(kThreads);
    for (auto &k : kept)
        k.reserve(kBlocks);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &lock, &handed, &running, &kept = kept[t]] {
            {
                const tElementPoolArena arena;
                std::mt19937 random(99 + t);
                for (int i = 0; i < kBlocks; ++i) {
                    const tBlock b = Take(random() % (tElementPool::kLargestPooled + 1),
                                          static_cast<unsigned char>(t * 60 + i % 60));
                    if (i % 3 == 0) {
                        const std::lock_guard guard(lock);
                        handed.push_back(b);
                    } else {
                        kept.push_back(b);
                    }
                }
            }
            --running;
        });
    int faults = 0;
    std::vector<tBlock> mine;
    std::vector<tBlock> batch;
    for (bool more = true; more;) {
        more = running.load() > 0;
        {
            const std::lock_guard guard(lock);
            batch.assign(handed.begin(), handed.end());
            handed.clear();
        }
        for (const tBlock &b : batch) {
            faults += !Intact(b);
            tElementPool::Free(b.At);
            mine.push_back(Take(b.Bytes, static_cast<unsigned char>(~b.Mark)));
        }
    }
    for (std::thread &t : threads)
        t.join();
    for (const tBlock &b : mine)
        faults += !Intact(b);
    for (const auto &k : kept)
        for (const tBlock &b : k)
            faults += !Intact(b);
    EXPECT_EQ(faults, 0);
    // Each block freed was replaced by one of this thread's.
    if (tElementPool::Pooling()) {
        EXPECT_EQ(tElementPool::Usage().Blocks, before + std::size_t(kThreads) * kBlocks);
    }
    for (const tBlock &b : mine)
        tElementPool::Free(b.At);
    for (const auto &k : kept)
        for (const tBlock &b : k)
            tElementPool::Free(b.At);
    EXPECT_EQ(tElementPool::Usage().Blocks, before);
}

#ifdef __linux__
// A document replaced by another leaves regions partly in use, the rest of their pages given back. The
// next document's blocks taken there must not fault the region in again a small page at a time: it is
// made one huge page again when its slabs are taken again.
TEST(ElementPool, SlabsTakenAgainAfterTheirPagesWentBackDoNotFaultInPageByPage)
{
    if (!tElementPool::Pooling())
        GTEST_SKIP() << "every block comes from the general heap in this build";
    if (!HugePagesOnRequest())
        GTEST_SKIP() << "this machine cannot make huge pages on request";
    constexpr std::size_t kBytes = 296; // 55 to a slab
    constexpr std::size_t kPerSlab = 55;
    constexpr std::size_t kRegionSlabs = 128;
    // Every slab kept for reuse and the rest of the newest region taken first and kept, so that what
    // follows lies in regions of its own, all asked for huge pages (the first region is not).
    const tElementPool::tUsage start = tElementPool::Usage();
    std::vector<void *> filler;
    filler.reserve((start.CachedSlabs + kRegionSlabs + 1) * kPerSlab);
    for (std::size_t i = 0; i < filler.capacity(); ++i)
        filler.push_back(tElementPool::Allocate(kBytes));
    const std::size_t slabs = 6 * kRegionSlabs;
    std::vector<void *> blocks;
    blocks.reserve(slabs * kPerSlab);
    for (std::size_t i = 0; i < slabs * kPerSlab; ++i)
        blocks.push_back(tElementPool::Allocate(kBytes));
    // One slab in 32 stays in use, as the next document's blocks would in the old one's slabs; the rest go
    // back together, as when a file is closed.
    std::vector<void *> kept;
    {
        const tElementPoolBatch batch;
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            if ((i / kPerSlab) % 32 == 0)
                kept.push_back(blocks[i]);
            else
                tElementPool::Free(blocks[i]);
        }
    }
    const tElementPool::tUsage freed = tElementPool::Usage();
    ASSERT_GE(freed.CachedSlabs, 2 * kRegionSlabs) << "the emptied slabs did not give their pages back";

    // Two regions' worth of slabs taken again, each block written as a document's would be.
    std::vector<void *> again;
    again.reserve(2 * kRegionSlabs * kPerSlab);
    std::memset(again.data(), 0, again.capacity() * sizeof(void *));
    const long before = MinorFaults();
    for (std::size_t i = 0; i < 2 * kRegionSlabs * kPerSlab; ++i) {
        again.push_back(tElementPool::Allocate(kBytes));
        std::memset(again.back(), 0x5a, kBytes);
    }
    const long faults = MinorFaults() - before;
    EXPECT_LT(tElementPool::Usage().CachedSlabs, freed.CachedSlabs)
        << "the slabs given back were not taken again";
    // Page by page that is four faults for each slab of 16 KiB; a region made whole again takes one.
    EXPECT_LT(faults, static_cast<long>(kRegionSlabs))
        << faults << " faults for " << 2 * kRegionSlabs << " slabs";
    for (void *b : again)
        tElementPool::Free(b);
    for (void *b : kept)
        tElementPool::Free(b);
    for (void *b : filler)
        tElementPool::Free(b);
}
#endif

#ifdef __linux__
long ResidentKiB()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// While a large document is being made, its next region is made present by the pool's own thread as the
// current one fills, so that the thread building the document does not wait for the kernel to supply and
// zero its memory: filling region after region faults nothing in on the document's thread (a region at
// least one fault otherwise, 512 without huge pages). When the making ends, the region made present and
// not used gives its pages back, and no other is made present.
TEST(ElementPool, AGrowingDocumentFindsItsNextRegionInMemory)
{
    if (!tElementPool::Pooling())
        GTEST_SKIP() << "every block comes from the general heap in this build";
    if (!PopulateOnRequest())
        GTEST_SKIP() << "this kernel cannot make memory present on request";
    constexpr std::size_t kBytes = 296; // 55 to a slab
    constexpr std::size_t kRegionBlocks = 128 * 55;
    constexpr int kRegions = 8;
    std::optional<tElementPoolGrowth> growth(std::in_place);
    std::vector<void *> blocks;
    // Every slab kept for reuse used up first, then two new regions, so that a document of this size is
    // taken as growing.
    blocks.reserve((tElementPool::Usage().CachedSlabs + 1) * 55 + (kRegions + 4) * kRegionBlocks);
    std::memset(blocks.data(), 0, blocks.capacity() * sizeof(void *));
    const auto fillRegion = [&] {
        const std::size_t regions = tElementPool::Usage().Regions;
        while (tElementPool::Usage().Regions == regions) {
            for (std::size_t i = 0; i < 55; ++i) {
                blocks.push_back(tElementPool::Allocate(kBytes));
                std::memset(blocks.back(), 0x3c, kBytes);
            }
        }
    };
    const auto waitForNextRegion = [] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!tElementPool::Usage().NextRegionReady && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return tElementPool::Usage().NextRegionReady;
    };
    for (std::size_t i = tElementPool::Usage().CachedSlabs * 55; i > 0; --i)
        blocks.push_back(tElementPool::Allocate(kBytes));
    fillRegion();
    fillRegion();

    // The first round only makes sure the region being filled was itself made present.
    long faults = 0;
    for (int r = 0; r <= kRegions; ++r) {
        // The pool's thread is given the moment a loaded machine may deny it.
        ASSERT_TRUE(waitForNextRegion()) << "the next region was not made present within 20 s";
        const long before = ThisThreadsMinorFaults();
        fillRegion();
        if (r > 0)
            faults += ThisThreadsMinorFaults() - before;
    }
    EXPECT_LT(faults, kRegions / 2) << faults << " faults filling " << kRegions << " regions";

    ASSERT_TRUE(waitForNextRegion());
    const long residentMaking = ResidentKiB();
    growth.reset();
    EXPECT_FALSE(tElementPool::Usage().NextRegionReady);
    EXPECT_GE(residentMaking - ResidentKiB(), 1024) << "the region made ahead kept its pages";
    fillRegion();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(tElementPool::Usage().NextRegionReady) << "a region was made ahead with no document growing";
    {
        const tElementPoolBatch batch;
        for (void *b : blocks)
            tElementPool::Free(b);
    }
}
#endif

#ifdef __linux__
namespace {

// A document of many small cards, written as it is read, that looks at the pool once it has handed out
// Observe bytes: whether the pool had its next region present ahead then (waiting a moment for its thread).
class tWatchedDocument : public QIODevice
{
public:
    // Waits up to Wait for the pool's thread: long where the region is expected, briefly where it is not.
    tWatchedDocument(qint64 Bytes, qint64 Observe, std::chrono::milliseconds Wait)
        : fBytes(Bytes)
        , fObserve(Observe)
        , fWait(Wait)
    {}
    bool isSequential() const override { return true; }
    bool Observed() const { return fObserved; }
    bool NextRegionWasReady() const { return fReady; }
    int Cards() const { return fCards; }

protected:
    qint64 readData(char *Data, qint64 MaxSize) override
    {
        if (!fObserved && fDelivered >= fObserve) {
            fObserved = true;
            const auto until = std::chrono::steady_clock::now() + fWait;
            while (!(fReady = tElementPool::Usage().NextRegionReady) &&
                   std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        static const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<cards>\n";
        static const QByteArray card =
            "<card id=\"7\"><title>a card of the pile</title><body>some words</body></card>\n";
        static const QByteArray tail = "</cards>\n";
        qint64 n = 0;
        while (n + card.size() <= MaxSize) {
            const QByteArray &piece = fDelivered == 0                      ? head
                                      : fDelivered + tail.size() >= fBytes ? tail
                                                                           : card;
            if (fEnded)
                break;
            std::memcpy(Data + n, piece.constData(), static_cast<std::size_t>(piece.size()));
            n += piece.size();
            fDelivered += piece.size();
            fEnded = &piece == &tail;
            fCards += &piece == &card;
        }
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    qint64 fBytes;
    qint64 fObserve;
    std::chrono::milliseconds fWait;
    qint64 fDelivered = 0;
    bool fEnded = false;
    bool fObserved = false;
    bool fReady = false;
    int fCards = 0;
};

} // namespace

// Reading a large card file spent about a quarter of its time on the kernel zeroing fresh pages for its
// elements: once a document read from a stream has turned out large, the pool makes its next region present
// ahead while it is read, and gives it back at the end; a small document is read without that, so that the
// memory made present ahead never shows in its peak.
TEST(ElementPool, ALargeDocumentReadFindsItsNextRegionInMemory)
{
    if (!tElementPool::Pooling())
        GTEST_SKIP() << "every block comes from the general heap in this build";
    if (!PopulateOnRequest())
        GTEST_SKIP() << "this kernel cannot make memory present on request";
    struct tCase
    {
        qint64 Bytes;
        qint64 Observe;
        bool Ahead;
    };
    for (const tCase c : {tCase{16 << 20, 15 << 20, false}, tCase{48 << 20, 40 << 20, true}}) {
        // The pool's thread is given the moment a loaded machine may deny it.
        tWatchedDocument document(
            c.Bytes, c.Observe, c.Ahead ? std::chrono::milliseconds(20000) : std::chrono::milliseconds(200));
        ASSERT_TRUE(document.open(QIODevice::ReadOnly));
        TXMLTree tree(QStringLiteral("UTF-8"));
        QString error;
        ASSERT_TRUE(tree.LoadFromStream(document, &error)) << error.toStdString();
        ASSERT_TRUE(tree.ParsedComplete());
        ASSERT_TRUE(document.Observed());
        EXPECT_EQ(document.NextRegionWasReady(), c.Ahead) << c.Bytes << " bytes";
        EXPECT_FALSE(tElementPool::Usage().NextRegionReady) << "the region made ahead outlived the read";
        ASSERT_GT(tree.Items.Count(), 0);
        EXPECT_EQ(tree.Items.Items(tree.Items.Count() - 1)->Items.Count(), document.Cards());
    }
}
#endif
