#include "support/FullDisk.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qortest {

namespace {

void WriteAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0)
            return;
        done += n;
    }
}

// Fills the disk under Folder to the last byte, so that the next write fails with ENOSPC.
bool Fill(const QString &folder)
{
    const int fd = open(QFile::encodeName(folder + QStringLiteral("/filler")).constData(),
                        O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return false;
    const QByteArray block(512, 'x');
    ssize_t n;
    while ((n = write(fd, block.constData(), size_t(block.size()))) > 0) {
    }
    const bool full = n < 0 && errno == ENOSPC;
    // Whatever part of a block still fits goes in too.
    while (write(fd, "x", 1) == 1) {
    }
    close(fd);
    return full;
}

std::optional<QByteArray> RunOnTmpfs(const QString &mountPoint, bool fill,
                                     const std::function<QByteArray()> &body)
{
    int fds[2];
    if (pipe(fds) != 0)
        return QByteArray("pipe failed");
    const pid_t child = fork();
    if (child < 0)
        return QByteArray("fork failed");
    if (child == 0) {
        close(fds[0]);
        const bool isolated = unshare(CLONE_NEWNS) == 0 || unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0;
        if (!isolated || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", QFile::encodeName(mountPoint).constData(), "tmpfs", 0, "size=64k") != 0) {
            WriteAll(fds[1], "skip");
            _exit(0);
        }
        WriteAll(fds[1], !fill || Fill(mountPoint) ? body() : QByteArray("the disk could not be filled"));
        _exit(0);
    }
    close(fds[1]);
    QByteArray out;
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, n);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (out == "skip")
        return std::nullopt;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        out += "\nthe child ended abnormally";
    return out;
}

} // namespace

std::optional<QByteArray> RunOnSmallDisk(const QString &mountPoint, const std::function<QByteArray()> &body)
{
    return RunOnTmpfs(mountPoint, false, body);
}

std::optional<QByteArray> RunOnFullDisk(const QString &mountPoint, const std::function<QByteArray()> &body)
{
    return RunOnTmpfs(mountPoint, true, body);
}

} // namespace qortest
