#pragma once

#include <cstddef>

// Where the document model's small blocks live: elements with the attributes and text they carry,
// child lists, text and attribute-value blocks. A large card file holds over a million of them, and
// the general heap puts a header before each and rounds it up to 16 bytes, which for blocks this small
// comes to about an eighth of the memory the loaded file takes. Here a block is rounded up to 8 bytes
// and carries nothing else: blocks of one size share slabs, and a slab whose blocks are all freed goes
// back to the system. Larger blocks come from the general heap, and so does every block in a sanitizer
// build, so that its checks still see each one. Safe to call from any thread. While a large document is
// being made (ElementPoolGrowth.h), a thread of the pool's own makes the next region present ahead of use.
class tElementPool
{
public:
    // A block of at least Bytes bytes, aligned for 8 bytes; throws std::bad_alloc when out of memory.
    static void *Allocate(std::size_t Bytes);
    // Gives back a block from Allocate; null is ignored.
    static void Free(void *Block) noexcept;

    // Largest block the slabs hold.
    static constexpr std::size_t kLargestPooled = 512;

    struct tUsage
    {
        std::size_t Blocks = 0;       // blocks handed out from slabs and not yet freed
        std::size_t Slabs = 0;        // slabs in use
        std::size_t CachedSlabs = 0;  // emptied slabs kept for reuse, their memory given back
        std::size_t Regions = 0;      // address ranges the slabs are cut from, 2 MiB each
        bool NextRegionReady = false; // the region to be used next is already present
    };
    static tUsage Usage();
    // False where every block comes from the general heap (sanitizer builds).
    static bool Pooling();
};
