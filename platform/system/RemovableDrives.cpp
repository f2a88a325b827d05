/*
 * Decides which mounted file systems lie on removable media by joining two kernel views. The mount
 * table in mountinfo format gives each mount's point, device numbers and read-only state. The
 * block-device folders under sysfs give the removable flag and the bus path. Both locations come
 * from one process-wide TDriveInfoSource, which SetDriveInfoSource replaces, and every lookup
 * reads the files again.
 */
#include "platform/system/RemovableDrives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

TDriveInfoSource &source()
{
    // A function-local static, built on first use and shared by every function in this file.
    static TDriveInfoSource s;
    return s;
}

// Mount points in mountinfo have blanks, tabs, newlines and backslashes as octal escapes.
QString UnescapeMountField(const QByteArray &field)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        // Only a backslash followed by three octal digits, the first at most 3, is decoded, so the
        // value fits in a byte: "\040" gives 32, turning "my\040disk" into "my disk". Anything
        // else is copied as it is.
        if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' && field[i + 1] <= '3' &&
            field[i + 2] >= '0' && field[i + 2] <= '7' && field[i + 3] >= '0' && field[i + 3] <= '7') {
            out += char((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return QFile::decodeName(out);
}

QString ReadSysValue(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    // At most 64 bytes are read, and the trailing newline is trimmed.
    return QString::fromLatin1(f.read(64)).trimmed();
}

bool IsBelow(const QString &path, const QString &folder)
{
    // The root is handled separately because "/" plus "/" would demand "//", yet every absolute
    // path lies below the root.
    if (folder == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/'));
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

} // namespace

void SetDriveInfoSource(const TDriveInfoSource &newSource)
{
    source() = newSource;
}

TDriveInfoSource DriveInfoSource()
{
    return source();
}

QList<TMountEntry> ReadMountTable(const QString &mountInfoFile)
{
    QList<TMountEntry> mounts;
    QFile f(mountInfoFile);
    if (!f.open(QIODevice::ReadOnly))
        return mounts;
    // /proc files report a size of 0, so read to the end instead of trusting it.
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (const QByteArray &line : lines) {
        // id parent major:minor root mount-point options [optional fields...] - fstype source super
        const QList<QByteArray> fields = line.split(' ');
        const qsizetype dash = fields.indexOf("-");
        // The "-" must follow the six fixed fields and be followed by at least the type and the
        // source; shorter lines, including the empty one after the final newline, are skipped.
        if (fields.size() < 6 || dash < 6 || dash + 2 >= fields.size())
            continue;
        const QList<QByteArray> numbers = fields[2].split(':');
        if (numbers.size() != 2)
            continue;
        bool okMajor = false, okMinor = false;
        TMountEntry entry;
        entry.Major = numbers[0].toInt(&okMajor);
        entry.Minor = numbers[1].toInt(&okMinor);
        if (!okMajor || !okMinor)
            continue;
        entry.MountPoint = UnescapeMountField(fields[4]);
        entry.FileSystem = UnescapeMountField(fields[dash + 1]);
        entry.Device = UnescapeMountField(fields[dash + 2]);
        const auto readOnly = [](const QByteArray &options) { return options.split(',').contains("ro"); };
        // A mount counts as read-only when either its own options (field 5) or the super-block
        // options after the source contain "ro".
        entry.ReadOnly = readOnly(fields[5]) || (dash + 3 < fields.size() && readOnly(fields[dash + 3]));
        mounts.append(entry);
    }
    return mounts;
}

bool IsRemovableBlockDevice(int major, int minor)
{
    const QString sys = source().SysFolder;
    const QString link = sys + QStringLiteral("/dev/block/%1:%2").arg(major).arg(minor);
    // dev/block/<major>:<minor> links to the device's folder; a number with no entry there
    // resolves to empty and gives false.
    QString device = QFileInfo(link).canonicalFilePath();
    if (device.isEmpty())
        return false;
    // A partition's folder lies inside its disk's folder; the disk says whether it is removable.
    if (QFileInfo::exists(device + QStringLiteral("/partition")))
        device = QFileInfo(device).path();
    if (ReadSysValue(device + QStringLiteral("/removable")) == QLatin1String("1"))
        return true;
    const QString relative = QDir(QFileInfo(sys).canonicalFilePath()).relativeFilePath(device);
    const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        // USB host controllers appear as "usb1", "usb2", ... on the way to every device they carry.
        bool digits = false;
        // "usb" alone, or with anything but digits after it (such as "usb2-1"), does not count.
        if (part.startsWith(QLatin1String("usb")) && part.size() > 3)
            part.mid(3).toUInt(&digits);
        if (digits)
            return true;
    }
    return false;
}

bool FindMountOf(const QString &path, TMountEntry *mount)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    // An existing path is resolved through its links; a missing one is only made absolute and
    // cleaned, so a file still to be created finds the mount it would land on.
    QString full = info.exists() ? info.canonicalFilePath() : QDir::cleanPath(info.absoluteFilePath());
    if (full.isEmpty())
        return false;
    const QList<TMountEntry> mounts = ReadMountTable(source().MountInfoFile);
    qsizetype best = -1;
    for (qsizetype i = 0; i < mounts.size(); ++i) {
        if (!IsBelow(full, mounts[i].MountPoint))
            continue;
        // The longest containing mount point wins: "/media/u/stick/cards" picks "/media/u/stick"
        // over "/". On equal length, >= lets the later entry win, since that mount hides the
        // earlier one.
        if (best < 0 || mounts[i].MountPoint.size() >= mounts[best].MountPoint.size())
            best = i;
    }
    if (best < 0)
        return false;
    if (mount)
        *mount = mounts[best];
    return true;
}

bool IsOnRemovableMedia(const QString &path)
{
    TMountEntry mount;
    return FindMountOf(path, &mount) && IsRemovableBlockDevice(mount.Major, mount.Minor);
}

QStringList RemovableMountPoints()
{
    const QList<TMountEntry> mounts = ReadMountTable(source().MountInfoFile);
    QStringList points;
    for (qsizetype i = 0; i < mounts.size(); ++i) {
        // A later mount on the same point hides this one.
        bool hidden = false;
        for (qsizetype j = i + 1; j < mounts.size() && !hidden; ++j)
            hidden = mounts[j].MountPoint == mounts[i].MountPoint;
        if (!hidden && IsRemovableBlockDevice(mounts[i].Major, mounts[i].Minor) &&
            !points.contains(mounts[i].MountPoint))
            points.append(mounts[i].MountPoint);
    }
    return points;
}
