#pragma once

#include <QList>
#include <QString>

/**
 * Finds and ends running programs of the installation by their file name (compared
 * without regard to case). Only the current user's processes whose executable lies in the
 * program folder (or a folder below it) are ever seen: on this system any program may be
 * called "Update" or "Punchbook", and those are never touched. The calling process is
 * never seen either. Every call reads a fresh list from /proc.
 */
class ProcessControl
{
public:
    // terminateGraceMs: how long KillProcess waits for a terminated program to end before
    // it kills it outright.
    explicit ProcessControl(const QString &programFolder, int terminateGraceMs = 2000);

    // The process number of the first such process with that file name; 0 when none.
    qint64 FindProcess(const QString &fileName) const;

    // Sends SIGTERM to every such process with that file name, waits up to the grace
    // time for them to end and sends SIGKILL to those still running. Returns whether the
    // last signal was delivered; false when nothing matched.
    bool KillProcess(const QString &fileName) const;

    struct Entry
    {
        qint64 pid = 0;
        QString executable; // full path, as the program was started from it
    };
    // The processes this class may see, in process-number order.
    QList<Entry> snapshot() const;

private:
    QList<Entry> matching(const QString &fileName) const;
    bool stillRuns(const Entry &entry) const;

    QString m_folder; // canonical, without the trailing '/'
    int m_terminateGraceMs;
};
