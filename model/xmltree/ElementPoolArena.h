#pragma once

// While one lives on a thread, the element pool's blocks that thread takes (see tElementPool::Allocate) come
// from slabs it holds alone, taken from the pool under its lock once a slab instead of once a block: threads
// making the elements of one large document side by side queued at the lock for nearly every block, and ran
// slower together than one thread alone. A block freed meanwhile, on any thread, into a slab one holds is put
// aside and used again once the slab goes back to the pool, which happens when it is full or when the arena
// ends; the room left in its slabs then serves every thread again. Arenas nest; the outermost one counts.
// Kept beside the pool, whose file holds its workings.
class tElementPoolArena
{
public:
    tElementPoolArena();
    ~tElementPoolArena();
    tElementPoolArena(const tElementPoolArena &) = delete;
    tElementPoolArena &operator=(const tElementPoolArena &) = delete;
};
