#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace qortest {

// Runs Body in a child process that sees a small tmpfs (64 KiB) mounted on MountPoint (an empty folder), in
// a mount namespace of its own, so that nothing outside the child sees the mount. Answers what Body
// returned, or nothing when this machine lets no tmpfs be mounted (the caller then skips). Body runs in a
// forked copy of the test: what it changes stays in the child.
std::optional<QByteArray> RunOnSmallDisk(const QString &mountPoint, const std::function<QByteArray()> &body);

// The same with the small disk completely filled before Body runs, so that its first write fails with
// ENOSPC.
std::optional<QByteArray> RunOnFullDisk(const QString &mountPoint, const std::function<QByteArray()> &body);

} // namespace qortest
