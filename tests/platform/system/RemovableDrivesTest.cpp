/*
 * Checks removable-drive detection against a fake sysfs tree and mount table built in a temporary
 * folder. SetUp lays out both and points the code at them with SetDriveInfoSource, and TearDown
 * clears that with an empty source. A mount counts as removable when the major:minor in its
 * mountinfo line leads through sys/dev/block to a disk whose removable flag is 1 or whose path
 * runs through a USB bus. Tests may call WriteMounts again to replace the table. The last test
 * reads the machine's own tables instead.
 */
#include "platform/system/RemovableDrives.h"

#include "platform/system/QORpaths.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// A sysfs tree as the kernel lays it out: block devices under their buses, partitions inside
// their disks, and /sys/dev/block/major:minor links to each.
class RemovableDrivesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        sys = tmp.filePath(QStringLiteral("sys"));
        const QString ata =
            QStringLiteral("devices/pci0000:00/0000:00:1f.2/ata1/host0/target0:0:0/0:0:0:0/block/");
        const QString usb = QStringLiteral(
            "devices/pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0/block/");
        const QString dvd =
            QStringLiteral("devices/pci0000:00/0000:00:1f.2/ata2/host1/target1:0:0/1:0:0:0/block/");
        // A fixed ATA disk; the empty partition name links 8:0 to the disk itself, and 8:1 and 8:2
        // to its partitions.
        Disk(ata + QStringLiteral("sda"), "0",
             {{QStringLiteral("8:0"), QString()},
              {QStringLiteral("8:1"), QStringLiteral("sda1")},
              {QStringLiteral("8:2"), QStringLiteral("sda2")}});
        // A USB disk that calls itself fixed, as many do.
        Disk(usb + QStringLiteral("sdb"), "0",
             {{QStringLiteral("8:16"), QString()}, {QStringLiteral("8:17"), QStringLiteral("sdb1")}});
        // sr0 flags itself removable; loop0 lies under devices/virtual, with no bus above it.
        Disk(dvd + QStringLiteral("sr0"), "1", {{QStringLiteral("11:0"), QString()}});
        Disk(QStringLiteral("devices/virtual/block/loop0"), "0", {{QStringLiteral("7:0"), QString()}});
        mountInfo = tmp.filePath(QStringLiteral("mountinfo"));
        WriteMounts({});
        // The source is set only after both the tree and the mount file exist.
        SetDriveInfoSource({sys, mountInfo});
    }
    void TearDown() override { SetDriveInfoSource({}); }

    // Writes the disk's removable flag, makes each named partition a subfolder holding a partition
    // file, and links sys/dev/block/major:minor to the node by a relative path. For 8:17 the link
    // is ../../devices/.../block/sdb/sdb1, which climbs from sys/dev/block back up to sys;
    // mid(sys.size() + 1) drops the sys prefix and its slash.
    void Disk(const QString &path, const char *removable, const QList<QPair<QString, QString>> &nodes)
    {
        const QString disk = sys + QLatin1Char('/') + path;
        ASSERT_TRUE(QDir().mkpath(disk));
        ASSERT_TRUE(
            qortest::WriteFileBytes(disk + QStringLiteral("/removable"), QByteArray(removable) + "\n"));
        ASSERT_TRUE(QDir().mkpath(sys + QStringLiteral("/dev/block")));
        for (const auto &[number, partition] : nodes) {
            QString node = disk;
            if (!partition.isEmpty()) {
                node += QLatin1Char('/') + partition;
                ASSERT_TRUE(QDir().mkpath(node));
                ASSERT_TRUE(qortest::WriteFileBytes(node + QStringLiteral("/partition"), "1\n"));
            }
            ASSERT_TRUE(QFile::link(QStringLiteral("../../") + node.mid(sys.size() + 1),
                                    sys + QStringLiteral("/dev/block/") + number));
        }
    }

    // The base lines cover an escaped space (\040) in a mount point, a line that is not a mount, a
    // network share, device numbers that do not parse, a tmpfs mounted over the DVD's
    // /media/cdrom, and the stick and the DVD each mounted twice. Extra lines are appended, so
    // they come later in mount order.
    void WriteMounts(const QStringList &extra)
    {
        QStringList lines = {
            QStringLiteral("22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw,errors=remount-ro"),
            QStringLiteral("23 22 8:2 / /home rw,relatime shared:2 - ext4 /dev/sda2 rw"),
            QStringLiteral("40 22 8:17 / /media/user/USB\\040STICK rw,nosuid shared:30 - vfat /dev/sdb1 rw"),
            QStringLiteral("41 22 11:0 / /media/cdrom ro,nosuid - iso9660 /dev/sr0 ro"),
            QStringLiteral("not a mount line"),
            QStringLiteral("42 22 0:50 / /mnt/share rw,relatime - cifs //server/share rw"),
            QStringLiteral("43 22 7:0 / /mnt/image ro - squashfs /dev/loop0 ro"),
            QStringLiteral("44 23 8:17 / /home/user/stick rw master:30 - vfat /dev/sdb1 rw"),
            QStringLiteral("45 22 x:y / /broken rw - ext4 /dev/x rw"),
            QStringLiteral("46 41 0:61 / /media/cdrom rw - tmpfs tmpfs rw"),
            QStringLiteral("47 22 11:0 / /media/dvd ro - iso9660 /dev/sr0 ro"),
        };
        lines += extra;
        ASSERT_TRUE(qortest::WriteFileBytes(mountInfo, lines.join(QLatin1Char('\n')).toUtf8() + "\n"));
    }

    QTemporaryDir tmp;
    QString sys;
    QString mountInfo;
};

TEST_F(RemovableDrivesTest, APathIsRemovableWhenItsMountLiesOnARemovableOrUsbDisk)
{
    const struct
    {
        const char *path;
        bool removable;
    } cases[] = {
        {"/media/user/USB STICK", true},
        {"/media/user/USB STICK/qor/qorcardfile", true},
        {"/media/user/USB STICK/../USB STICK/a", true},
        {"/media/user/USB STICKER", false},
        {"/home/user/stick/cards.qor", true},
        {"/home/user/documents", false},
        {"/media/dvd/setup", true},
        {"/media/cdrom/hidden", false},
        {"/mnt/share/qorcardfile", false},
        {"/mnt/image/x", false},
        {"/broken/x", false},
        {"", false},
    };
    // USB STICKER shares a prefix with USB STICK but not a whole path component; the .. path
    // resolves back onto the stick; /media/cdrom now belongs to the tmpfs mounted over the DVD.
    for (const auto &c : cases)
        EXPECT_EQ(IsRemovableDrive(QString::fromUtf8(c.path)), c.removable) << c.path;

    // 8:16 is the USB disk itself and 8:17 its partition, which takes the disk's USB parent; 8:1
    // is a partition of the fixed disk; 0:50 and 9:9 have no link under dev/block.
    EXPECT_TRUE(IsRemovableBlockDevice(8, 17));
    EXPECT_TRUE(IsRemovableBlockDevice(8, 16));
    EXPECT_FALSE(IsRemovableBlockDevice(8, 1));
    EXPECT_TRUE(IsRemovableBlockDevice(11, 0));
    EXPECT_FALSE(IsRemovableBlockDevice(0, 50));
    EXPECT_FALSE(IsRemovableBlockDevice(9, 9));
}

TEST_F(RemovableDrivesTest, ListsTheRemovableMountPointsInMountOrder)
{
    // Only removable mounts, in mountinfo order, with the \040 decoded; /media/cdrom is left out
    // because the tmpfs on top of it is not removable.
    EXPECT_EQ(RemovableMountPoints().join(QLatin1Char('|')),
              QStringLiteral("/media/user/USB STICK|/home/user/stick|/media/dvd"));
    TMountEntry mount;
    ASSERT_TRUE(FindMountOf(QStringLiteral("/media/user/USB STICK/x"), &mount));
    EXPECT_EQ(mount.Device, QStringLiteral("/dev/sdb1"));
    EXPECT_EQ(mount.FileSystem, QStringLiteral("vfat"));
    EXPECT_EQ(mount.MountPoint, QStringLiteral("/media/user/USB STICK"));
}

TEST_F(RemovableDrivesTest, ThePortableSwitchFollowsTheDriveOfTheProgram)
{
    const QString programFolder = QCoreApplication::applicationDirPath();
    // The folder goes into a mount line unescaped, so a space in it would split the line.
    ASSERT_FALSE(programFolder.contains(QLatin1Char(' ')));
    EXPECT_FALSE(IsRunningFromRemovableDrive());

    // The stick's partition is mounted at the program folder; as the last line it is the mount
    // found for that path.
    WriteMounts({QStringLiteral("60 22 8:17 / %1 rw - vfat /dev/sdb1 rw").arg(programFolder)});
    EXPECT_TRUE(IsRunningFromRemovableDrive());

    // Started from a network share: never portable.
    WriteMounts({QStringLiteral("60 22 0:50 / %1 rw - cifs //server/share rw").arg(programFolder)});
    EXPECT_FALSE(IsRunningFromRemovableDrive());
}

// Portable mode needs the folder beside the program to be writable: a system installed on a USB disk, or a
// stick mounted read-only, keeps its settings where every other installation does.
TEST_F(RemovableDrivesTest, PortableModeOnlyWhereTheProgramsFolderMayBeWritten)
{
    const QString folder = tmp.filePath(QStringLiteral("usr/bin"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString program = folder + QStringLiteral("/qorcardfile");
    ASSERT_TRUE(qortest::WriteFileBytes(program, "#!/bin/sh\n"));
    ASSERT_FALSE(folder.contains(QLatin1Char(' ')));
    // Only the writable stick is portable: ro in the mount options, ro in the super options (the
    // ext4 row), or a fixed disk each rule it out.
    const struct
    {
        const char *Mount;
        bool Portable;
    } cases[] = {
        {"60 22 8:17 / %1 rw,nosuid - vfat /dev/sdb1 rw", true},
        {"60 22 8:17 / %1 ro,nosuid - vfat /dev/sdb1 ro", false},
        {"60 22 8:17 / %1 rw,relatime - ext4 /dev/sdb1 ro,errors=remount-ro", false},
        {"60 22 8:1 / %1 rw - ext4 /dev/sda1 rw", false},
    };
    for (const auto &c : cases) {
        WriteMounts({QString::fromLatin1(c.Mount).arg(folder)});
        EXPECT_EQ(IsPortableProgramFile(program), c.Portable) << c.Mount;
    }
    // A folder only its owner may write to; the superuser writes anywhere, so only others can see it.
    WriteMounts({QStringLiteral("60 22 8:17 / %1 rw - vfat /dev/sdb1 rw").arg(folder)});
    // The owner loses write permission. Root writes anyway, so the check runs only for other
    // users.
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                                  QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    if (::geteuid() != 0) {
        EXPECT_FALSE(IsPortableProgramFile(program)) << "a folder the user may not write to";
    }
    // Write permission is restored so the temporary folder can be removed afterwards.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(RemovableDrivesSystem, ReadsTheRealMountTable)
{
    // This test uses no fixture, so nothing fake has been set and the machine's own table is read.
    const QList<TMountEntry> mounts = ReadMountTable(QStringLiteral("/proc/self/mountinfo"));
    ASSERT_FALSE(mounts.isEmpty());
    bool root = false;
    for (const TMountEntry &m : mounts)
        root = root || m.MountPoint == QLatin1String("/");
    EXPECT_TRUE(root);
    TMountEntry mount;
    // Any existing path lies under some mount, at worst the root.
    EXPECT_TRUE(FindMountOf(QDir::tempPath(), &mount));
    // Whatever the machine has, asking must work.
    (void)RemovableMountPoints();
    (void)IsRunningFromRemovableDrive();
}

} // namespace
