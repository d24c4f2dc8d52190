// Employees, templates and punches through the files a terminal reads from and writes
// to a USB flash drive: the files through FlashDriveFiles, the rows through the data units.

#include "dmdevice.h"

#include "dm.h"
#include "employees.h"
#include "fingerprints.h"
#include "flashdrivefiles.h"
#include "frame.h"
#include "logs.h"
#include "punchwriter.h"
#include "terminalusers.h"
#include "transaction.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The user file's path below the drive's root, which alone tells its format: the folder
// the drive is mounted at may be named anything.
QString pathBelowRoot(const QString &path, const QString &root)
{
    // With a drive folder given, the path is taken relative to it, so "/mnt/d/A/B.dat" below root
    // "/mnt/d" gives "A/B.dat", whatever the mount folder is called.
    if (!root.isEmpty())
        return QDir(root).relativeFilePath(path);
    // Without a root, the same two-part form is built from the file's own folder name and file
    // name: "/mnt/d/A/B.dat" again gives "A/B.dat".
    const QFileInfo file(path);
    return QFileInfo(file.path()).fileName() + QLatin1Char('/') + file.fileName();
}

} // namespace

void TDMdevice::ListDiskFiles(const QString &root, QStringList &list, int pass, const QString &kind, QStringList *skipped)
{
    // Listing is left entirely to FlashDriveFiles; `pass` and `kind` go through unchanged, and
    // entries that are not plain files are named in *skipped when it is given.
    FlashDriveFiles::list(root, list, pass, kind, skipped);
}

bool TDMdevice::ImportUsersFromDisk(const QString &path, const QString &root)
{
    // Cleared first, so DiskError() is empty after a success and describes only this import after
    // a failure.
    m_diskError.clear();
    const char *place = "TDMdevice.ImportUsersFromDisk";
    QByteArray bytes;
    QString problem;
    // The file is read through a working copy tagged "usbyg"; when that fails, the reason
    // FlashDriveFiles gives becomes DiskError() and nothing touches the database.
    if (!FlashDriveFiles::readWorkingCopy(path, QStringLiteral("usbyg"), &bytes, &problem))
        return diskFailed(problem, place);
    // The decoder is given the path below the drive's root, because that relative path and not the
    // mount folder decides which user-file format is read.
    const QList<TerminalUser> users = FlashDriveFiles::decodeUsers(bytes, pathBelowRoot(path, root));
    // The employees of one file are stored together or not at all.
    Transaction transaction(DM->con1());
    if (!transaction.begun())
        return diskFailed(path + QStringLiteral(": ") + transaction.begun().message(), place);
    // Each user is merged one at a time inside the open transaction; the first refusal returns
    // while the transaction is still uncommitted.
    TerminalUsers merger(DM->con1());
    for (int k = 0; k < users.size(); ++k) {
        if (const DbResult merged = merger.merge(users.at(k), NamelessUser::TakesNumber); !merged)
            return diskFailed(path + QStringLiteral(": ") + merged.message(), place);
        // Progress counts merged employees, so (3, 10) means three of ten are merged but none is
        // committed yet.
        progress(k + 1, static_cast<int>(users.size()));
    }
    // Only a successful commit makes the whole file count as imported; a failing commit still
    // fails it, with the database's message.
    if (const DbResult committed = transaction.commit(); !committed)
        return diskFailed(path + QStringLiteral(": ") + committed.message(), place);
    return true;
}

bool TDMdevice::ImportFingersFromDisk(const QString &path)
{
    m_diskError.clear();
    const char *place = "TDMdevice.ImportFingersFromDisk";
    QByteArray bytes;
    QString problem;
    // Fingerprint files use the working-copy tag "usbzw"; a read failure stops here, before any
    // transaction is begun.
    if (!FlashDriveFiles::readWorkingCopy(path, QStringLiteral("usbzw"), &bytes, &problem))
        return diskFailed(problem, place);
    // The templates are only decoded here, so a file with no templates commits an empty
    // transaction and succeeds.
    const QList<FlashDriveFiles::DiskTemplate> templates = FlashDriveFiles::decodeTemplates(bytes);
    Transaction transaction(DM->con1());
    if (!transaction.begun())
        return diskFailed(path + QStringLiteral(": ") + transaction.begun().message(), place);
    Fingerprints fingerprints(DM->con1());
    for (int k = 0; k < templates.size(); ++k) {
        // A refused template fails the file, as a refused punch or employee does: the
        // import never reports a file as read while part of it is missing.
        if (const DbResult stored = fingerprints.replace(templates.at(k).userCode, templates.at(k).print); !stored)
            return diskFailed(path + QStringLiteral(": ") + stored.message(), place);
        progress(k + 1, static_cast<int>(templates.size()));
    }
    if (const DbResult committed = transaction.commit(); !committed)
        return diskFailed(path + QStringLiteral(": ") + committed.message(), place);
    return true;
}

bool TDMdevice::ImportRecordsFromDisk(const QString &path, DownloadTally *tally)
{
    // The tally is filled by `finish` on every way out: the counts on success, an empty
    // DownloadTally on any failure, so a caller never sees punches counted from a file that was
    // not stored.
    m_diskError.clear();
    DownloadTally counted;
    auto finish = [&](bool ok) {
        if (tally)
            *tally = ok ? counted : DownloadTally();
        return ok;
    };
    const char *place = "TDMdevice.ImportRecordsFromDisk";
    QByteArray bytes;
    QString problem;
    if (!FlashDriveFiles::readWorkingCopy(path, QStringLiteral("usbkq"), &bytes, &problem))
        return finish(diskFailed(problem, place));
    // Every punch of the file is written under the terminal number that FlashDriveFiles takes from
    // the file's path.
    const int sensorId = FlashDriveFiles::terminalNumberOf(path);
    const QList<PunchRow> punches = FlashDriveFiles::decodePunches(bytes);
    const int total = static_cast<int>(punches.size());
    Transaction transaction(DM->con1());
    if (!transaction.begun())
        return finish(diskFailed(path + QStringLiteral(": ") + transaction.begun().message(), place));
    {
        // The writer lives in its own block, so it is destroyed before the commit below runs.
        PunchWriter writer(DM->con1(), QString()); // the refusal is reported below, once
        // The punches are written in slices of RecordsPerBatch; if that were 100, a file of 250
        // would go as 100, 100 and 50.
        for (int first = 0; first < total; first += RecordsPerBatch) {
            // qMin keeps the last slice inside the list, giving last - first as the length of the
            // slice passed to mid.
            const int last = qMin(total, first + RecordsPerBatch);
            if (const DbResult written = writer.write(punches.mid(first, last - first), sensorId, counted); !written)
                return finish(diskFailed(path + QStringLiteral(": ") + written.message(), place));
            // A punch refused for another reason than being there already fails the file:
            // its punches are stored together or not at all.
            if (counted.refused > 0)
                return finish(diskFailed(path + QStringLiteral(": %1 record(s) refused by the database: ").arg(counted.refused) + writer.lastRefusal(), place));
            // Progress advances one punch at a time, but only after the whole slice was written
            // and nothing was refused.
            for (int k = first; k < last; ++k)
                progress(k + 1, total);
        }
        // finish may write what is still pending, so its refusals are checked again just as those
        // of each slice were.
        if (const DbResult written = writer.finish(counted); !written)
            return finish(diskFailed(path + QStringLiteral(": ") + written.message(), place));
        if (counted.refused > 0)
            return finish(diskFailed(path + QStringLiteral(": %1 record(s) refused by the database: ").arg(counted.refused) + writer.lastRefusal(), place));
    }
    // The refusal checks above have already returned, so reaching this commit means every punch
    // was stored or was already there.
    if (const DbResult committed = transaction.commit(); !committed)
        return finish(diskFailed(path + QStringLiteral(": ") + committed.message(), place));
    return finish(true);
}

bool TDMdevice::ExportUsersToDisk(const QString &root)
{
    m_diskError.clear();
    // Reset with the error, so NothingToExport() reflects only this export.
    m_nothingToExport = false;
    const char *place = "TDMdevice.ExportUsersToDisk";
    QList<QSqlRecord> rows;
    if (const DbResult read = Employees(DM->con1()).everyRow(&rows); !read)
        return diskFailed(read.message(), place);
    // An empty table fails without a DiskError(): the caller tells that case apart through
    // NothingToExport().
    if (rows.isEmpty()) {
        m_nothingToExport = true;
        return false;
    }
    QString problem;
    // Progress during the write is forwarded to ProgressCallback; replacing the file only once it
    // is whole is left to writeUsers.
    if (!FlashDriveFiles::writeUsers(root, rows, [this](int done, int total) { progress(done, total); }, &problem))
        return diskFailed(problem, place);
    return true;
}

bool TDMdevice::ExportFingersToDisk(const QString &root)
{
    m_diskError.clear();
    m_nothingToExport = false;
    const char *place = "TDMdevice.ExportFingersToDisk";
    QList<StoredTemplate> templates;
    if (const DbResult read = Fingerprints(DM->con1()).all(&templates); !read)
        return diskFailed(read.message(), place);
    // As for employees, an empty template table returns false with DiskError() left empty and only
    // NothingToExport() set.
    if (templates.isEmpty()) {
        m_nothingToExport = true;
        return false;
    }
    QString problem;
    if (!FlashDriveFiles::writeTemplates(root, templates, [this](int done, int total) { progress(done, total); }, &problem))
        return diskFailed(problem, place);
    return true;
}
