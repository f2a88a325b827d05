#pragma once

#include <QByteArray>

#include <cstdint>
#include <functional>

namespace qortest {

// The address space the process holds now (VmSize), in bytes; 0 when unknown.
std::uint64_t AddressSpaceInUse();

// How a child of RunCappedChild ended.
struct tCappedChild
{
    bool Exited = false; // false: killed by a signal (out of CPU time, out of memory, a crash)
    int Status = -1;     // the exit status, or the signal's number
    QByteArray Output;   // what Body wrote through the Report function it was handed

    // Passed exactly when Body ran to its end and returned 0.
    bool Passed() const { return Exited && Status == 0; }
};

// Runs Body in a forked child whose address space may grow by at most Spare bytes beyond what this
// process holds now, and whose CPU time is capped at CpuSeconds: a reader that allocates what a
// hostile file claims, or runs without end, dies there instead of taking the machine. Body returns
// the child's exit status and may write lines for the parent through Report. Under the address
// sanitizer, which reserves terabytes of address space, only the CPU time is capped.
tCappedChild
RunCappedChild(std::uint64_t Spare, int CpuSeconds,
               const std::function<int(const std::function<void(const QByteArray &)> &Report)> &Body);

} // namespace qortest
