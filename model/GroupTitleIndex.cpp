/*
 * An open-addressed hash table of groups, each slot keeping the title's hash beside its group so
 * most probes skip comparing titles. A collision moves on to the next slot, wrapping. Place finds
 * or opens a slot, Add fills it only when empty, and Grow rehashes into a larger power of two.
 */
#include "model/GroupTitleIndex.h"

#include "model/oCrdGroup.h"

#include <QHash>

#include <bit>

void tGroupTitleIndex::Reserve(std::size_t count)
{
    // Example: 100 groups ask for 256 slots, room for 128 before Place grows.
    if (2 * count > fSlots.size())
        Grow(std::bit_ceil(2 * count));
}

void tGroupTitleIndex::Clear()
{
    fSlots.clear();
    fSlots.shrink_to_fit();
    fCount = 0;
}

// The slot holding title, or the empty one where it would go.
std::size_t tGroupTitleIndex::SlotOf(const QString &title, std::size_t hash) const
{
    const std::size_t mask = fSlots.size() - 1;
    // The loop ends because at least half the slots stay empty.
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const tSlot &slot = fSlots[i];
        if (!slot.Group || (slot.Hash == hash && slot.Group->Title() == title))
            return i;
    }
}

void tGroupTitleIndex::Grow(std::size_t capacity)
{
    std::vector<tSlot> old = std::move(fSlots);
    fSlots.assign(qMax<std::size_t>(capacity, 16), tSlot{});
    const std::size_t mask = fSlots.size() - 1;
    for (const tSlot &slot : old) {
        if (!slot.Group)
            continue;
        std::size_t i = slot.Hash & mask;
        while (fSlots[i].Group)
            i = (i + 1) & mask;
        fSlots[i] = slot;
    }
}

tCardGroup *tGroupTitleIndex::Find(const QString &title) const
{
    // An empty or cleared table has no slots for SlotOf to mask.
    if (fCount == 0)
        return nullptr;
    return fSlots[SlotOf(title, qHash(title))].Group;
}

tCardGroup *&tGroupTitleIndex::Place(const QString &title)
{
    if (2 * (fCount + 1) > fSlots.size())
        Grow(2 * qMax<std::size_t>(fSlots.size(), 8));
    const std::size_t hash = qHash(title);
    tSlot &slot = fSlots[SlotOf(title, hash)];
    if (!slot.Group) {
        // Counted now: the caller fills it at once.
        slot.Hash = hash;
        ++fCount;
    }
    return slot.Group;
}

tCardGroup *tGroupTitleIndex::Add(tCardGroup *group)
{
    tCardGroup *&place = Place(group->Title());
    if (!place)
        place = group;
    return place;
}
