#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class ProcessControl;
class QTemporaryDir;

/**
 * Puts downloaded files (UpTmp/<path>) in place of the program folder's files, keeping a
 * copy of each file it replaces in a folder under UpTmp/, so that a failed upgrade can put
 * the old version back whole.
 */
class FileReplacer
{
public:
    // programFolder ends with '/'. killWaitMs: the pause before a program that holds a
    // file is ended.
    FileReplacer(const QString &programFolder, const ProcessControl &processes, int killWaitMs);
    ~FileReplacer();

    // Up to three attempts to put UpTmp/<path> in place of <path>. After a failed attempt,
    // a running program of the installation with the file's name is ended (after the
    // pause) before the next one. Returns false when the third attempt failed.
    bool replace(const QString &path);

    // Puts back every file replaced so far, newest first, and removes files that did not
    // exist before. Returns false when one could not be put back; the copies then stay in
    // backupFolder().
    bool rollBack();

    // Drops the copies of the replaced files (after a finished upgrade).
    void discardBackups();

    QString backupFolder() const;

private:
    struct Replaced
    {
        QString path;
        bool hadOld = false;
    };

    bool attempt(const QString &path);
    bool keepOld(const QString &path, bool *hadOld);

    QString m_folder;
    const ProcessControl &m_processes;
    int m_killWaitMs;
    std::unique_ptr<QTemporaryDir> m_backups;
    QList<Replaced> m_replaced;
    QList<QString> m_kept; // paths whose old file is already in the backup folder
};
