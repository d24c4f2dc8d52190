/*
 * Flushes a file and then its containing folder with POSIX open and fsync; a failure to open or
 * sync either one returns false.
 */
#include "filesync.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

namespace {

bool syncPath(const QString &path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace

bool G_SyncFileToDisk(const QString &path)
{
    return syncPath(path, O_RDONLY) && G_SyncFolderToDisk(QFileInfo(path).absolutePath());
}

bool G_SyncFolderToDisk(const QString &folder)
{
    return syncPath(folder, O_RDONLY | O_DIRECTORY);
}
