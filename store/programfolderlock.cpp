/*
 * Takes a lock on the folder's lock file when constructed, never waiting for it, and keeps the
 * descriptor open until the destructor closes it, so the lock lasts exactly as long as the object.
 */
#include "programfolderlock.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

ProgramFolderLock::ProgramFolderLock(const QString &folder, Mode mode)
{
    const QString path = QDir(folder).filePath(FileName);
    const QByteArray name = QFile::encodeName(path);
    // Checked before open() creates the file, so a failed open can tell a missing file (NoFile)
    // from one that is there but refuses us (Unusable).
    const bool existed = QFile::exists(path);
    // O_CLOEXEC keeps programs started from this one from inheriting the descriptor and holding
    // the lock on after we end.
    m_fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0) {
        m_error = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        m_state = existed ? State::Unusable : State::NoFile;
        return;
    }
    const int operation = (mode == Mode::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB;
    int result = 0;
    // LOCK_NB makes flock fail at once instead of waiting; the loop only retries when a signal
    // interrupted the call.
    do {
        result = ::flock(m_fd, operation);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        m_state = State::Held;
        return;
    }
    m_state = errno == EWOULDBLOCK ? State::Busy : State::Unusable;
    // The message is built before close(), which may overwrite errno.
    m_error = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    ::close(m_fd);
    m_fd = -1;
}

ProgramFolderLock::~ProgramFolderLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // closing the last descriptor releases the lock
}
