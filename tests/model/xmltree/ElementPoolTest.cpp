#include "model/xmltree/ElementPool.h"

#include "model/xmltree/ElementPoolBatch.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <thread>
#include <vector>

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
