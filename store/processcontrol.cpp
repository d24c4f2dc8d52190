#include "processcontrol.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace {

const QString deletedSuffix = QStringLiteral(" (deleted)");

// The real user of the process, from /proc/<pid>/status; -1 when unreadable.
qint64 realUserOf(const QString &procDir)
{
    QFile status(procDir + QStringLiteral("/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // /proc files report a size of 0, so they are read whole rather than line by line.
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("Uid:")) {
            const QList<QByteArray> fields = line.mid(4).simplified().split(' ');
            bool ok = false;
            const qint64 uid = fields.value(0).toLongLong(&ok);
            return ok ? uid : -1;
        }
    }
    return -1;
}

// The executable's path; empty for kernel threads, zombies and processes we may not
// inspect. A program whose file was replaced while it runs still counts under its path.
QString executableOf(const QString &procDir)
{
    const QByteArray link = QFile::encodeName(procDir + QStringLiteral("/exe"));
    QByteArray buffer(4096, Qt::Uninitialized);
    const ssize_t length = ::readlink(link.constData(), buffer.data(), static_cast<size_t>(buffer.size()));
    if (length <= 0 || length >= buffer.size())
        return QString();
    QString path = QFile::decodeName(buffer.left(length));
    if (path.endsWith(deletedSuffix))
        path.chop(deletedSuffix.size());
    return path;
}

} // namespace

ProcessControl::ProcessControl(const QString &programFolder, int terminateGraceMs)
    : m_folder(QFileInfo(programFolder).canonicalFilePath())
    , m_terminateGraceMs(terminateGraceMs)
{
}

QList<ProcessControl::Entry> ProcessControl::snapshot() const
{
    QList<Entry> entries;
    if (m_folder.isEmpty())
        return entries;
    const qint64 self = ::getpid();
    const qint64 user = ::getuid();
    const QString inside = m_folder + QLatin1Char('/');
    const QDir proc(QStringLiteral("/proc"));
    for (const QString &name : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        const qint64 pid = name.toLongLong(&numeric);
        if (!numeric || pid == self)
            continue;
        const QString dir = proc.filePath(name);
        if (realUserOf(dir) != user)
            continue;
        const QString executable = executableOf(dir);
        if (executable.startsWith(inside))
            entries.append({pid, executable});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.pid < b.pid; });
    return entries;
}

QList<ProcessControl::Entry> ProcessControl::matching(const QString &fileName) const
{
    QList<Entry> found;
    if (fileName.isEmpty())
        return found;
    for (const Entry &entry : snapshot()) {
        if (QFileInfo(entry.executable).fileName().compare(fileName, Qt::CaseInsensitive) == 0)
            found.append(entry);
    }
    return found;
}

qint64 ProcessControl::FindProcess(const QString &fileName) const
{
    const QList<Entry> found = matching(fileName);
    return found.isEmpty() ? 0 : found.first().pid;
}

bool ProcessControl::stillRuns(const Entry &entry) const
{
    // A process that ended (or became a zombie) has no executable any more; a new process
    // under the same number would have to be the same program of the same folder.
    return executableOf(QStringLiteral("/proc/%1").arg(entry.pid)) == entry.executable;
}

bool ProcessControl::KillProcess(const QString &fileName) const
{
    const QList<Entry> targets = matching(fileName);
    bool delivered = false;
    for (const Entry &entry : targets)
        delivered = ::kill(static_cast<pid_t>(entry.pid), SIGTERM) == 0;
    if (targets.isEmpty())
        return false;

    const QDeadlineTimer grace(m_terminateGraceMs);
    QList<Entry> running = targets;
    while (!running.isEmpty()) {
        running.erase(std::remove_if(running.begin(), running.end(), [this](const Entry &e) { return !stillRuns(e); }), running.end());
        if (running.isEmpty() || grace.hasExpired())
            break;
        QThread::msleep(20);
    }
    for (const Entry &entry : running)
        delivered = ::kill(static_cast<pid_t>(entry.pid), SIGKILL) == 0;
    return delivered;
}
