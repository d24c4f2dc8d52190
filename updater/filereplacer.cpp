/*
 * Replaces program-folder files with the staged copies under UpTmp/ and can undo those
 * replacements. replace() retries attempt(), and between tries it ends a running program with the
 * file's name. attempt() first has keepOld() copy the current file into a rollback folder, made
 * once per replacer, then writes the staged bytes over the target. m_replaced records each path
 * once, with whether an old file existed, so rollBack() can restore the copies or delete new
 * files, newest first. discardBackups() drops the folder and both lists, and rollBack() calls it
 * only when every file was put back.
 */
#include "filereplacer.h"

#include "atomicfile.h"
#include "processcontrol.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>

namespace {
const QString upTmp = QStringLiteral("UpTmp/");
constexpr int attempts = 3;
} // namespace

FileReplacer::FileReplacer(const QString &programFolder, const ProcessControl &processes, int killWaitMs)
    : m_folder(programFolder)
    , m_processes(processes)
    , m_killWaitMs(killWaitMs)
{
}

FileReplacer::~FileReplacer() = default;

QString FileReplacer::backupFolder() const
{
    return m_backups ? m_backups->path() : QString();
}

// Returns true without copying when there is no old file or its copy was already made, and false
// only when the rollback folder or the copy cannot be made. On a retry after a failed write the
// path is already in m_kept, so the first copy, which still holds the original bytes, is kept.
bool FileReplacer::keepOld(const QString &path, bool *hadOld)
{
    const QString target = m_folder + path;
    *hadOld = QFileInfo(target).isFile();
    if (!*hadOld || m_kept.contains(path))
        return true;
    if (!m_backups) {
        QDir().mkpath(m_folder + upTmp);
        // A fresh name, so the copies never meet a downloaded file of the same path.
        m_backups = std::make_unique<QTemporaryDir>(m_folder + upTmp + QStringLiteral("rollback-XXXXXX"));
        // The copies must outlive this object, because a failed rollBack() leaves them for the
        // user; discardBackups() removes them explicitly.
        m_backups->setAutoRemove(false);
        if (!m_backups->isValid()) {
            m_backups.reset();
            return false;
        }
    }
    const QString copy = m_backups->filePath(path);
    if (!QDir().mkpath(QFileInfo(copy).path()) || !AtomicFile::copy(target, copy, QFileInfo(target).permissions()))
        return false;
    m_kept.append(path);
    return true;
}

bool FileReplacer::attempt(const QString &path)
{
    // A path recorded earlier was already backed up and replaced. Backing it up again would copy
    // the new file over the original, and listing it twice would make rollBack() restore it twice.
    const bool listedBefore = std::any_of(m_replaced.cbegin(), m_replaced.cend(), [&path](const Replaced &r) { return r.path == path; });
    bool hadOld = false;
    if (!listedBefore && !keepOld(path, &hadOld))
        return false;
    const QString source = m_folder + upTmp + path;
    const QString target = m_folder + path;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = in.readAll();
    if (!AtomicFile::write(target, bytes, AtomicFile::permissionsFor(target, bytes)))
        return false;
    if (!listedBefore)
        m_replaced.append({path, hadOld});
    return true;
}

bool FileReplacer::replace(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    for (int i = 1; i <= attempts; ++i) {
        if (attempt(path))
            return true;
        // There is no pause or kill after the last attempt, since nothing follows it. A program is
        // ended only when FindProcess reports one (non-zero) under the file's name.
        if (i < attempts && m_processes.FindProcess(name) != 0) {
            QThread::msleep(static_cast<unsigned long>(m_killWaitMs));
            m_processes.KillProcess(name);
        }
    }
    return false;
}

bool FileReplacer::rollBack()
{
    bool whole = true;
    // The loop keeps going after a failed file so that as many files as possible return; whole
    // records whether any step failed.
    for (qsizetype i = m_replaced.size() - 1; i >= 0; --i) {
        const Replaced &replaced = m_replaced.at(i);
        const QString target = m_folder + replaced.path;
        if (replaced.hadOld) {
            const QString copy = m_backups->filePath(replaced.path);
            whole = AtomicFile::copy(copy, target, QFileInfo(copy).permissions()) && whole;
        } else {
            whole = QFile::remove(target) && whole;
        }
    }
    // The list is cleared even on failure, but m_backups and its copies remain so that
    // backupFolder() can still name them.
    m_replaced.clear();
    if (whole)
        discardBackups();
    return whole;
}

void FileReplacer::discardBackups()
{
    if (m_backups)
        m_backups->remove();
    m_backups.reset();
    m_kept.clear();
    m_replaced.clear();
}
