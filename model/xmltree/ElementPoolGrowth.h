#pragma once

// While one lives on any thread, a large document is being made (a text import, or a document read once
// it has turned out large): the element pool makes its next region present ahead of use on a thread of its
// own, so that the kernel zeroing fresh memory runs beside the work instead of in its way. When the last one
// ends, the pages of the region made present and not yet used go back. Up to two regions are present
// before they are filled, which is why a small document is read without one. Kept beside the pool, whose
// file holds its workings.
class tElementPoolGrowth
{
public:
    tElementPoolGrowth();
    ~tElementPoolGrowth();
    tElementPoolGrowth(const tElementPoolGrowth &) = delete;
    tElementPoolGrowth &operator=(const tElementPoolGrowth &) = delete;
};
