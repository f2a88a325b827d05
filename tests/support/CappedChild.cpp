#include "support/CappedChild.h"

#include <QFile>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qortest {

std::uint64_t AddressSpaceInUse()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmSize:"))
            return line.mid(7).trimmed().split(' ').first().toULongLong() << 10;
    return 0;
}

tCappedChild RunCappedChild(std::uint64_t Spare, int CpuSeconds,
                            const std::function<int(const std::function<void(const QByteArray &)> &)> &Body)
{
    tCappedChild result;
    int fds[2];
    if (pipe(fds) != 0)
        return result;
    [[maybe_unused]] const std::uint64_t cap = AddressSpaceInUse() + Spare;
    const pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return result;
    }
    if (child == 0) {
        close(fds[0]);
#if !defined(__SANITIZE_ADDRESS__)
        const rlimit space{cap, cap};
        setrlimit(RLIMIT_AS, &space);
#endif
        const rlimit cpu{static_cast<rlim_t>(CpuSeconds), static_cast<rlim_t>(CpuSeconds)};
        setrlimit(RLIMIT_CPU, &cpu);
        const auto report = [&](const QByteArray &line) {
            const QByteArray out = line + '\n';
            [[maybe_unused]] const auto n = write(fds[1], out.constData(), static_cast<size_t>(out.size()));
        };
        _exit(Body(report));
    }
    close(fds[1]);
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        result.Output.append(buffer, n);
    close(fds[0]);
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return result;
    result.Exited = WIFEXITED(status);
    result.Status = result.Exited ? WEXITSTATUS(status) : WTERMSIG(status);
    return result;
}

} // namespace qortest
