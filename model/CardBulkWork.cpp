/*
 * Each factory returns a work object owning one new pool object, made as the work starts and
 * destroyed with it.
 */
#include "model/CardBulkWork.h"

#include "model/xmltree/ElementPoolArena.h"
#include "model/xmltree/ElementPoolBatch.h"
#include "model/xmltree/ElementPoolGrowth.h"

tCardBulkWork::tCardBulkWork() = default;
tCardBulkWork::tCardBulkWork(tCardBulkWork &&) noexcept = default;
// Defined here, where the three pool classes are complete, since destroying their unique_ptrs
// needs their full types.
tCardBulkWork::~tCardBulkWork() = default;

tCardBulkWork tCardBulkWork::MakingCards()
{
    tCardBulkWork work;
    work.fGrowth = std::make_unique<tElementPoolGrowth>();
    return work;
}

tCardBulkWork tCardBulkWork::ChangingBodies()
{
    tCardBulkWork work;
    work.fBatch = std::make_unique<tElementPoolBatch>();
    return work;
}

tCardBulkWork tCardBulkWork::MakingCardsBesideOthers()
{
    tCardBulkWork work;
    work.fArena = std::make_unique<tElementPoolArena>();
    return work;
}
