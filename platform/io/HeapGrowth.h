#pragma once

// Large loads build millions of small heap objects, and on many machines most of their time goes to
// the kernel supplying fresh memory one 4 KiB page at a time. While a large load runs, a scope of this
// kind asks for the heap to grow in big steps and to be backed by huge pages where the system allows
// them (transparent huge pages in "madvise" mode); when it ends, the heap gives the pages that the load
// used only while it ran back to the system. It changes nothing the program can observe except speed
// and memory; where the system has no such thing it does nothing.
class tLargeHeapGrowth
{
public:
    tLargeHeapGrowth();
    ~tLargeHeapGrowth();
    tLargeHeapGrowth(const tLargeHeapGrowth &) = delete;
    tLargeHeapGrowth &operator=(const tLargeHeapGrowth &) = delete;

    // Extends the huge-page advice over what the heap has grown since; cheap, call it now and then.
    void Grown();
    // False where the scope does nothing: no glibc heap, or a sanitizer's allocator in its place.
    static bool Supported();

private:
    [[maybe_unused]] char *fStart = nullptr;
};
