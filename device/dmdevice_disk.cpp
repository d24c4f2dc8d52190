// Employees, templates and punches through the files a terminal reads from and writes
// to a USB flash drive: the files through FlashDriveFiles, the rows through the data units.

#include "dmdevice.h"

#include "dm.h"
#include "employees.h"
#include "fingerprints.h"
#include "flashdrivefiles.h"
#include "frame.h"
#include "punchwriter.h"
#include "terminalusers.h"
#include "transaction.h"

void TDMdevice::ListDiskFiles(const QString &root, QStringList &list, int pass, const QString &kind)
{
    FlashDriveFiles::list(root, list, pass, kind);
}

bool TDMdevice::ImportUsersFromDisk(const QString &path)
{
    QByteArray bytes;
    if (!FlashDriveFiles::readWorkingCopy(path, QStringLiteral("usbyg"), &bytes))
        return false;
    const QList<TerminalUser> users = FlashDriveFiles::decodeUsers(bytes, path);
    // The employees of one file are stored together or not at all.
    const char *place = "TDMdevice.ImportUsersFromDisk";
    Transaction transaction(DM->con1());
    if (!databaseDid(transaction.begun(), place))
        return false;
    TerminalUsers merger(DM->con1());
    for (int k = 0; k < users.size(); ++k) {
        if (!databaseDid(merger.merge(users.at(k), NamelessUser::TakesNumber), place))
            return false;
        progress(k + 1, static_cast<int>(users.size()));
    }
    return databaseDid(transaction.commit(), place);
}

bool TDMdevice::ImportFingersFromDisk(const QString &path)
{
    QByteArray bytes;
    if (!FlashDriveFiles::readWorkingCopy(path, QStringLiteral("usbzw"), &bytes))
        return false;
    const QList<FlashDriveFiles::DiskTemplate> templates = FlashDriveFiles::decodeTemplates(bytes);
    const char *place = "TDMdevice.ImportFingersFromDisk";
    Transaction transaction(DM->con1());
    if (!databaseDid(transaction.begun(), place))
        return false;
    Fingerprints fingerprints(DM->con1());
    for (int k = 0; k < templates.size(); ++k) {
        // A refused template is skipped; the one stored before it stays.
        databaseDid(fingerprints.replace(templates.at(k).userCode, templates.at(k).print), place);
        progress(k + 1, static_cast<int>(templates.size()));
    }
    return databaseDid(transaction.commit(), place);
}

bool TDMdevice::ImportRecordsFromDisk(const QString &path, DownloadTally *tally)
{
    QByteArray bytes;
    if (!FlashDriveFiles::readWorkingCopy(path, QStringLiteral("usbkq"), &bytes))
        return false;
    const int sensorId = FlashDriveFiles::terminalNumberOf(path);
    const QList<PunchRow> punches = FlashDriveFiles::decodePunches(bytes);
    const int total = static_cast<int>(punches.size());
    const char *place = "TDMdevice.ImportRecordsFromDisk";
    Transaction transaction(DM->con1());
    if (!databaseDid(transaction.begun(), place))
        return false;
    DownloadTally counted;
    {
        PunchWriter writer(DM->con1(), QString()); // a refused row is skipped without a log entry
        for (int first = 0; first < total; first += RecordsPerBatch) {
            const int last = qMin(total, first + RecordsPerBatch);
            writer.write(punches.mid(first, last - first), sensorId, counted);
            for (int k = first; k < last; ++k)
                progress(k + 1, total);
        }
    }
    const bool saved = databaseDid(transaction.commit(), place);
    if (tally)
        *tally = counted;
    return saved;
}

bool TDMdevice::ExportUsersToDisk(const QString &root)
{
    QList<QSqlRecord> rows;
    if (!databaseDid(Employees(DM->con1()).everyRow(&rows), "TDMdevice.ExportUsersToDisk") || rows.isEmpty())
        return false;
    return FlashDriveFiles::writeUsers(root, rows, [this](int done, int total) { progress(done, total); });
}

bool TDMdevice::ExportFingersToDisk(const QString &root)
{
    QList<StoredTemplate> templates;
    if (!databaseDid(Fingerprints(DM->con1()).all(&templates), "TDMdevice.ExportFingersToDisk") || templates.isEmpty())
        return false;
    return FlashDriveFiles::writeTemplates(root, templates, [this](int done, int total) { progress(done, total); });
}
