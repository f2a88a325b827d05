#pragma once

// While one lives on a thread, the element pool's blocks that thread frees (see tElementPool::Free) go
// back in batches, one lock for each batch: closing a large file frees millions of blocks, and taking the
// lock for every one of them was a good part of that time. Batches nest; the last one to end gives back
// what is left. Kept beside the pool, whose file holds its workings.
class tElementPoolBatch
{
public:
    tElementPoolBatch();
    ~tElementPoolBatch();
    tElementPoolBatch(const tElementPoolBatch &) = delete;
    tElementPoolBatch &operator=(const tElementPoolBatch &) = delete;
};
