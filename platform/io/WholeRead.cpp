#include "platform/io/WholeRead.h"

#include "platform/io/MemoryAdvice.h"

#include <QIODevice>

#include <cstdint>

namespace {

// Smaller reads gain nothing worth a system call.
constexpr qint64 kAheadFrom = 4 << 20;

} // namespace

QByteArray ReadAllAhead(QIODevice &Device)
{
    const qint64 size = Device.isSequential() ? 0 : Device.size() - Device.pos();
    if (size < kAheadFrom)
        return Device.readAll();
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
#ifdef __linux__
    // Only whole pages inside the block; a kernel that does not know a request refuses it, which costs
    // nothing. Huge pages only where a whole one fits.
    constexpr std::uintptr_t kPage = 4096;
    constexpr std::uintptr_t kHugePage = 2 << 20;
    const auto begin = reinterpret_cast<std::uintptr_t>(bytes.data());
    const std::uintptr_t end = begin + std::uintptr_t(size);
    const std::uintptr_t hugeBegin = (begin + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t hugeEnd = end & ~(kHugePage - 1);
    if (hugeEnd > hugeBegin)
        madvise(reinterpret_cast<void *>(hugeBegin), hugeEnd - hugeBegin, MADV_HUGEPAGE);
    const std::uintptr_t pageBegin = (begin + kPage - 1) & ~(kPage - 1);
    const std::uintptr_t pageEnd = end & ~(kPage - 1);
    if (pageEnd > pageBegin)
        madvise(reinterpret_cast<void *>(pageBegin), pageEnd - pageBegin, MADV_POPULATE_WRITE);
#endif
    qint64 got = 0;
    while (got < size) {
        const qint64 n = Device.read(bytes.data() + got, size - got);
        if (n <= 0)
            break;
        got += n;
    }
    bytes.truncate(qsizetype(got));
    // A file that grew meanwhile is read to its end, as readAll reads it.
    if (got == size)
        bytes += Device.readAll();
    return bytes;
}
