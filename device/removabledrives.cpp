/*
 * Finds the mount points of removable drives and resolves paths on them without regard to case.
 * G_RemovableDrives reads /proc/self/mounts, keeps sources under /dev/ whose disk sysfs marks as
 * removable or places on a USB bus, and unescapes their mount points. G_PathIgnoringCase walks a
 * relative path one component at a time against the real directory listings.
 */
#include "removabledrives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

QByteArray readSmallFile(const QString &path)
{
    QFile file(path);
    // Trimming lets the file's "1\n" compare equal to "1". An unreadable file gives an empty
    // array, which counts as not removable.
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
}

// A block device such as sdb1 belongs to the disk sdb; that disk says whether it is
// removable, and a USB disk counts as removable even when it claims otherwise.
bool isRemovable(const QString &device)
{
    const QString name = QFileInfo(device).fileName();
    QString disk = name;
    // A partition name maps to its disk, for example sdb1 to sdb, mmcblk0p1 to mmcblk0 and
    // nvme0n1p2 to nvme0n1. A whole-disk name does not match and is used as it stands.
    static const QRegularExpression partition(QStringLiteral("^(sd[a-z]+|mmcblk\\d+|nvme\\d+n\\d+)(p?\\d+)$"));
    const QRegularExpressionMatch match = partition.match(name);
    if (match.hasMatch())
        disk = match.captured(1);
    const QString sys = QStringLiteral("/sys/block/") + disk;
    // A source with no entry under /sys/block, such as a mapped or loop-style name, is never
    // reported.
    if (!QFileInfo::exists(sys))
        return false;
    if (readSmallFile(sys + QStringLiteral("/removable")) == "1")
        return true;
    // The canonical path follows the /sys/block link into the device tree, and "/usb" in it means
    // the disk hangs off a USB controller.
    return QFileInfo(sys).canonicalFilePath().contains(QLatin1String("/usb"));
}

QString unescapeMountPoint(QString path)
{
    // /proc/mounts writes blanks, tabs and backslashes as octal escapes.
    path.replace(QLatin1String("\\040"), QLatin1String(" "));
    path.replace(QLatin1String("\\011"), QLatin1String("\t"));
    // The backslash escape is undone last. Otherwise an escaped backslash followed by "040" would
    // first become "\040" and then wrongly turn into a blank.
    path.replace(QLatin1String("\\134"), QLatin1String("\\"));
    return path;
}

} // namespace

QStringList G_RemovableDrives()
{
    QStringList drives;
    QFile mounts(QStringLiteral("/proc/self/mounts"));
    if (!mounts.open(QIODevice::ReadOnly))
        return drives;
    for (const QByteArray &line : mounts.readAll().split('\n')) {
        // Blanks inside mount points are escaped, so splitting on blanks keeps the mount point
        // whole in field 1.
        const QList<QByteArray> fields = line.split(' ');
        // Lines whose source is not a device node, such as proc or tmpfs, are skipped, as are
        // blank or short lines.
        if (fields.size() < 2 || !fields.at(0).startsWith("/dev/"))
            continue;
        if (!isRemovable(QString::fromLocal8Bit(fields.at(0))))
            continue;
        QString mountPoint = unescapeMountPoint(QString::fromLocal8Bit(fields.at(1)));
        if (!mountPoint.endsWith(QLatin1Char('/')))
            mountPoint += QLatin1Char('/');
        // A drive mounted at the same point more than once is listed once.
        if (!drives.contains(mountPoint))
            drives << mountPoint;
    }
    return drives;
}

QString G_PathIgnoringCase(const QString &root, const QString &relative)
{
    QString path = root;
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (int i = 0; i < parts.size(); ++i) {
        QString match = parts.at(i);
        // A directory that does not exist lists nothing, so this component and every later one
        // keep the given spelling.
        for (const QString &entry : QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            // When several entries differ only in case, the first one listed wins.
            if (entry.compare(parts.at(i), Qt::CaseInsensitive) == 0) {
                match = entry;
                break;
            }
        }
        path += match;
        // Components are joined with '/', and no slash is added after the last.
        if (i + 1 < parts.size())
            path += QLatin1Char('/');
    }
    return path;
}
