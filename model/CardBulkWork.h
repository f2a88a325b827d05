#pragma once

#include <memory>

class tElementPoolArena;
class tElementPoolBatch;
class tElementPoolGrowth;

// Work over many cards in one run, announced before it starts so that the card model gets the memory of their
// elements ready for it. Each kind lasts as long as the object made for it.
class tCardBulkWork
{
public:
    // Cards made by the thousand in a row, into any card file (an import of a large text): memory for their
    // elements is made present ahead of use, beside the work instead of in its way; what was made present and
    // not used goes back at the end. Reading a document does the same by itself once it has read enough
    // for the memory made present ahead to make no mark on its peak.
    [[nodiscard]] static tCardBulkWork MakingCards();
    // The stored bodies of many cards replaced one after another on this thread, each new one built before
    // the old one goes: the memory the old bodies leave is kept for the next ones until the run ends, instead
    // of going back to the system and being faulted in again page by page.
    [[nodiscard]] static tCardBulkWork ChangingBodies();
    // The elements of many new cards made on this thread while other threads make theirs (one import made
    // on several threads): this thread's elements come from memory it holds alone, so the threads do not
    // queue for the memory of every element. The thread that owns the card file announces MakingCards too.
    [[nodiscard]] static tCardBulkWork MakingCardsBesideOthers();

    tCardBulkWork(tCardBulkWork &&) noexcept;
    tCardBulkWork &operator=(tCardBulkWork &&) = delete;
    ~tCardBulkWork();

private:
    tCardBulkWork();

    std::unique_ptr<tElementPoolGrowth> fGrowth;
    std::unique_ptr<tElementPoolBatch> fBatch;
    std::unique_ptr<tElementPoolArena> fArena;
};
