/*
 * Creates folders and files with owner-only modes, widened to the group when the containing folder
 * is group-writable. It uses POSIX calls directly so the modes come out exactly as chosen.
 * sharedWithGroup is the one test that all three public functions rely on.
 */
#include "privatefiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool sharedWithGroup(const QString &folder)
{
    struct stat info {};
    // A folder that cannot be examined counts as not shared.
    return ::stat(QFile::encodeName(folder).constData(), &info) == 0 && (info.st_mode & S_IWGRP);
}

} // namespace

QFileDevice::Permissions G_PrivateFilePermissions(const QString &folder)
{
    QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (sharedWithGroup(folder))
        permissions |= QFileDevice::ReadGroup | QFileDevice::WriteGroup;
    return permissions;
}

bool G_MakePrivateFolder(const QString &path)
{
    const QString absolute = QDir(path).absolutePath();
    if (QFileInfo(absolute).isDir())
        return true;
    const QString parent = QFileInfo(absolute).path();
    // Creates the missing parents first, each judged by its own parent. At the root, path() equals
    // the folder itself, which ends the recursion.
    if (parent != absolute && !G_MakePrivateFolder(parent))
        return false;
    const mode_t mode = sharedWithGroup(parent) ? 0770 : 0700;
    const QByteArray name = QFile::encodeName(absolute);
    // If mkdir fails because another process created the folder meanwhile, the isDir check below
    // still reports success.
    if (::mkdir(name.constData(), mode) == 0) {
        ::chmod(name.constData(), mode); // the umask may have taken the group's bits
        return true;
    }
    return QFileInfo(absolute).isDir();
}

bool G_CreatePrivateFile(const QString &path)
{
    if (QFileInfo::exists(path))
        return true;
    const mode_t mode = sharedWithGroup(QFileInfo(path).path()) ? 0660 : 0600;
    // O_EXCL creates the file only when it is absent, so an existing file's mode is never changed.
    // EEXIST, for a file created in between, counts as success.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) {
        ::fchmod(fd, mode);
        ::close(fd);
        return true;
    }
    return errno == EEXIST;
}
