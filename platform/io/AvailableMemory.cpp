/*
 * Reads the memory the system reports available from /proc/meminfo. When the process runs under an
 * address-space limit, that figure is capped by the room left between the limit and the process's
 * current virtual size, taken from /proc/self/status.
 */
#include "platform/io/AvailableMemory.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <sys/resource.h>

namespace {

// The value in KiB of the line beginning with Key in a /proc file, in bytes; -1 when missing.
qint64 ProcValue(const char *file, QByteArrayView key)
{
    QFile f(QString::fromLatin1(file));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key)) {
            bool ok = false;
            // Takes the first blank-separated field after the key. For example, "   123456 kB"
            // gives 123456 KiB, shifted left by 10 to 126418944 bytes.
            const qint64 kib = line.mid(key.size()).trimmed().split(' ').first().toLongLong(&ok);
            return ok ? kib << 10 : -1;
        }
    return -1;
}

} // namespace

qint64 AvailableMemory()
{
    qint64 available = ProcValue("/proc/meminfo", "MemAvailable:");
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        const qint64 used = ProcValue("/proc/self/status", "VmSize:");
        if (used >= 0) {
            // A limit the process has already passed gives 0 rather than a negative room.
            const qint64 room = std::max<qint64>(0, static_cast<qint64>(limit.rlim_cur) - used);
            // When meminfo gave nothing (-1), the room under the limit alone is the answer.
            available = available < 0 ? room : std::min(available, room);
        }
    }
    return available;
}
