#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Removable media on Linux: a mounted file system counts as removable when its block device's
// disk reports removable = 1 in sysfs, or when that disk hangs off a USB bus (USB disks and
// card readers often report 0 although they are unplugged like any stick). Network file systems,
// tmpfs and other mounts without a block device never count.
//
// Everything is read from a sysfs folder and a mount table in /proc/self/mountinfo format;
// tests point both at a faked tree with SetDriveInfoSource.

struct TDriveInfoSource
{
    QString SysFolder = QStringLiteral("/sys");
    QString MountInfoFile = QStringLiteral("/proc/self/mountinfo");
};

// Replaces where drive information is read from; a default-constructed source restores the
// system's own.
void SetDriveInfoSource(const TDriveInfoSource &source);
TDriveInfoSource DriveInfoSource();

struct TMountEntry
{
    int Major = 0;
    int Minor = 0;
    QString MountPoint;
    QString FileSystem;
    QString Device;
    bool ReadOnly = false; // mounted read-only, or its file system is
};

// The mounts of a mountinfo file in its order; unreadable or malformed lines are skipped.
QList<TMountEntry> ReadMountTable(const QString &mountInfoFile);

// Whether the block device major:minor (a partition or a whole disk) lies on removable media.
bool IsRemovableBlockDevice(int major, int minor);

// The mount that holds a path: the one with the longest mount point above it, the latest when
// several are mounted on the same point. Nothing when the table has no mount for it.
bool FindMountOf(const QString &path, TMountEntry *mount);

// Whether the file system holding path lies on removable media.
bool IsOnRemovableMedia(const QString &path);

// The mount points of every mounted removable file system, in the order they were mounted.
QStringList RemovableMountPoints();
