#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>

#include <sys/resource.h>
#include <unistd.h>

// Memory figures of this process from /proc, for the benchmarks that print memory beside time.

// Resident memory now (the peak alone would also count what a step held only briefly).
inline long ResidentKiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// Starts the peak resident size (VmHWM) over from the resident size now, so that the peak of one step
// can be read alone.
inline void ResetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// The peak resident size since the last ResetPeak (or since the start).
inline long PeakSinceResetKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

// Page faults this process has taken so far that needed no reading from disk: mostly the first touch of
// memory, which on some virtual machines costs more than the work done in it.
inline long MinorPageFaults()
{
    rusage usage{};
    return getrusage(RUSAGE_SELF, &usage) == 0 ? usage.ru_minflt : 0;
}

// Processor seconds this process has used so far (or, with RUSAGE_CHILDREN, the children it has waited
// for), user and system, over all its threads: beside the wall clock it shows what work spread over several
// processors cost in all, and it moves less with the load other programs put on the machine.
inline double CpuSeconds(int who = RUSAGE_SELF)
{
    rusage usage{};
    if (getrusage(who, &usage) != 0)
        return 0;
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}
