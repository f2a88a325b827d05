#include "platform/io/HeapGrowth.h"

#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <unistd.h>
#include <vector>

namespace {

// The VmFlags of the mapping holding Address, from /proc/self/smaps; empty when not found.
QByteArray VmFlagsOf(const void *Address)
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return {};
    const auto at = reinterpret_cast<std::uintptr_t>(Address);
    bool inside = false;
    for (const QByteArray &line : smaps.readAll().split('\n')) {
        const int dash = line.indexOf('-');
        const int space = line.indexOf(' ');
        const int colon = line.indexOf(':');
        // A mapping's first line ("from-to perms offset dev inode path") has its first colon after
        // the first blank; the lines of its fields start with "Name:".
        if (dash > 0 && space > dash && (colon < 0 || colon > space)) {
            bool okFrom = false, okTo = false;
            const auto from = line.left(dash).toULongLong(&okFrom, 16);
            const auto to = line.mid(dash + 1, space - dash - 1).toULongLong(&okTo, 16);
            inside = okFrom && okTo && from <= at && at < to;
        } else if (inside && line.startsWith("VmFlags:")) {
            return line.mid(8).trimmed();
        }
    }
    return {};
}

// Resident memory of this process in KiB, from /proc/self/statm; 0 when it cannot be read.
long ResidentKiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// Why the huge-page advice cannot be seen here, or nullptr where it can.
const char *WhyNoHugePageAdvice()
{
    if (!tLargeHeapGrowth::Supported())
        return "the heap is not glibc's in this build";
    if (!QFileInfo::exists(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled")))
        return "no transparent huge pages on this system";
    return nullptr;
}

} // namespace

// Small objects made during a large load land in heap memory that carries the huge-page advice,
// they are usable like any other, and the ordinary growth returns when the scope ends.
TEST(HeapGrowth, MemoryGrownInTheScopeCarriesTheHugePageAdvice)
{
    if (const char *why = WhyNoHugePageAdvice())
        GTEST_SKIP() << why;
    std::vector<std::unique_ptr<char[]>> objects;
    objects.reserve(2000000);
    // Earlier tests in this process leave freed memory in the heap, which small objects take first: they
    // are made until they reach memory the heap grew into.
    const auto topBefore = reinterpret_cast<std::uintptr_t>(sbrk(0));
    {
        tLargeHeapGrowth heap;
        for (int i = 0; i < 2000000; ++i) {
            objects.push_back(std::make_unique<char[]>(96));
            objects.back()[0] = static_cast<char>(i);
            if (i % 10000 == 0)
                heap.Grown();
            if (i >= 200000 && reinterpret_cast<std::uintptr_t>(objects.back().get()) > topBefore + (1 << 20))
                break;
        }
        heap.Grown();
    }
    ASSERT_GT(reinterpret_cast<std::uintptr_t>(objects.back().get()), topBefore) << "the heap never grew";
    const QByteArray flags = VmFlagsOf(objects.back().get());
    ASSERT_FALSE(flags.isEmpty());
    EXPECT_TRUE(flags.split(' ').contains("hg")) << flags.constData();
    for (std::size_t i = 0; i < objects.size(); i += 997)
        EXPECT_EQ(objects[i][0], static_cast<char>(i));
    objects.clear();
    // After the scope small objects come from the heap as before.
    auto after = std::make_unique<char[]>(64);
    after[0] = 'x';
    EXPECT_EQ(after[0], 'x');
}

#ifdef __GLIBC__
// The heap can give its top back while the scope lasts (a large block freed at the top, or a trim) and grow
// there again before the next call: the memory it grows into again still carries the advice.
TEST(HeapGrowth, MemoryRegrownAfterTheHeapShrankCarriesTheAdviceAgain)
{
    if (const char *why = WhyNoHugePageAdvice())
        GTEST_SKIP() << why;
    std::vector<std::unique_ptr<char[]>> objects;
    objects.reserve(2000000);
    {
        tLargeHeapGrowth heap;
        for (int i = 0; i < 300000; ++i)
            objects.push_back(std::make_unique<char[]>(96));
        heap.Grown();
        objects.clear();
        malloc_trim(0);
        // Grow again past the top the trim left, without a call in between.
        const auto trimmedTop = reinterpret_cast<std::uintptr_t>(sbrk(0));
        while (objects.size() < 2000000 &&
               (objects.empty() ||
                reinterpret_cast<std::uintptr_t>(objects.back().get()) < trimmedTop + (1 << 20))) {
            objects.push_back(std::make_unique<char[]>(96));
            objects.back()[0] = static_cast<char>(objects.size());
        }
        heap.Grown();
    }
    ASSERT_LT(objects.size(), 2000000u) << "the heap never grew past its trimmed top";
    const QByteArray flags = VmFlagsOf(objects.back().get());
    ASSERT_FALSE(flags.isEmpty());
    EXPECT_TRUE(flags.split(' ').contains("hg")) << flags.constData();
    for (std::size_t i = 0; i < objects.size(); i += 997)
        EXPECT_EQ(objects[i][0], static_cast<char>(i + 1));
}
#endif

// What a large load used only while it ran (read buffers, tables) lies freed between the objects it keeps,
// where the heap would hold on to it; when the scope ends, those pages go back to the system.
TEST(HeapGrowth, MemoryFreedInTheScopeGoesBackWhenItEnds)
{
    if (!tLargeHeapGrowth::Supported())
        GTEST_SKIP() << "the heap is not glibc's in this build";
    constexpr int kBlocks = 1000;
    constexpr std::size_t kTemporary = 64 << 10; // below the size the heap maps apart
    std::vector<std::unique_ptr<char[]>> kept;
    long beforeEnd = 0;
    {
        tLargeHeapGrowth heap;
        std::vector<std::unique_ptr<char[]>> temporary;
        for (int i = 0; i < kBlocks; ++i) {
            temporary.push_back(std::unique_ptr<char[]>(new char[kTemporary]));
            std::memset(temporary.back().get(), 1, kTemporary);
            kept.push_back(std::make_unique<char[]>(64));
            kept.back()[0] = static_cast<char>(i);
            if (i % 100 == 0)
                heap.Grown();
        }
        temporary.clear();
        beforeEnd = ResidentKiB();
    }
    const long afterEnd = ResidentKiB();
    ASSERT_GT(beforeEnd, 0);
    // 64 MB were freed; at least half of it is given back.
    EXPECT_LT(afterEnd, beforeEnd - 32 * 1024)
        << beforeEnd << " KiB before the end, " << afterEnd << " after";
    for (int i = 0; i < kBlocks; i += 97)
        EXPECT_EQ(kept[static_cast<std::size_t>(i)][0], static_cast<char>(i));
}
