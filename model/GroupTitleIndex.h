#pragma once

#include <QString>

#include <cstddef>
#include <vector>

class tCardGroup;

// Groups by their exact title, the first one added of each title kept. The table holds the groups alone and
// finds a title through each group's own: a table of a copy of each title for a million imported groups
// took half the time of making the groups, most of it spent reaching the copies.
class tGroupTitleIndex
{
public:
    void Reserve(std::size_t count);
    void Clear();
    bool IsEmpty() const { return fCount == 0; }
    tCardGroup *Find(const QString &title) const;
    // Adds group under its title unless a group of that title is there; the group found or added.
    tCardGroup *Add(tCardGroup *group);
    // The place of title: the group there, or an empty place the caller fills with a new group of exactly
    // that title before the next call.
    tCardGroup *&Place(const QString &title);

private:
    struct tSlot
    {
        std::size_t Hash = 0;
        tCardGroup *Group = nullptr;
    };
    std::size_t SlotOf(const QString &title, std::size_t hash) const;
    void Grow(std::size_t capacity);

    std::vector<tSlot> fSlots; // a power of two in size, at most half of them taken
    std::size_t fCount = 0;
};
