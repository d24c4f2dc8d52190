/*
 * Writes and restores database backups through a BackupEngine, and turns each result into a
 * BackupOutcome whose error text comes from the language file. A backup first goes into a sibling
 * ".part" file that is made private to its owner. The engine fills it with writeCopy and checks it
 * with checkCopy; it is then flushed to disk and only after that renamed over the target. A
 * failure at any step removes the ".part" and leaves the target as it was. A restore checks the
 * source before calling beforeReplacing and restoreCopy, so a missing or unsound backup never
 * reaches the live database.
 */
#include "databasebackup.h"

#include "apppath.h"
#include "datehelpers.h"
#include "filesync.h"
#include "language.h"
#include "languagedefaults.h"
#include "schemascript.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

using Result = BackupOutcome::Result;
using Verdict = BackupCheck::Verdict;

// Looks the key up among the backup texts to find its English default, then reads its translation
// from the DBBackup section. A key that is not in that list yields an empty string.
QString lng(const QString &key)
{
    for (const auto &[name, english] : LanguageDefaults::backupTexts()) {
        if (name == key)
            return G_ReadLngString(LanguageDefaults::DBBackup, key, english);
    }
    return {};
}

BackupOutcome outcome(Result result, const QString &file, const QString &error = {})
{
    return BackupOutcome{result, file, error};
}

// Turns a check's verdict into the operator's text, with the file name and the check's detail
// filled in; Sound gives an empty text. Newer also names the backup's layout version and the
// program's own version from G_SchemaVersion.
QString refusal(const BackupCheck &check, const QString &file)
{
    switch (check.verdict) {
    case Verdict::Sound:
        break;
    case Verdict::Missing:
        return lng(QStringLiteral("NoBackup")).arg(file);
    case Verdict::Unreadable:
        return lng(QStringLiteral("Unreadable")).arg(file, check.detail);
    case Verdict::Damaged:
        return lng(QStringLiteral("Damaged")).arg(file, check.detail);
    case Verdict::Foreign:
        return lng(QStringLiteral("Foreign")).arg(file, check.detail);
    case Verdict::Newer:
        return lng(QStringLiteral("Newer")).arg(file, QString::number(check.layout), QString::number(G_SchemaVersion()));
    }
    return {};
}

} // namespace

QString G_BackupFolder()
{
    return G_AppPath + QStringLiteral("DBbackup");
}

QString G_BackupFilePath(const BackupEngine &engine)
{
    return G_BackupFolder() + QLatin1Char('/') + engine.backupFileName();
}

BackupOutcome G_BackupDatabase(BackupEngine &engine, const BackupProgress &progress)
{
    const QString target = G_BackupFilePath(engine);
    // mkpath also succeeds when the folder already exists. Only a failure to create it ends here,
    // before any file is touched.
    if (!QDir().mkpath(G_BackupFolder()))
        return outcome(Result::Failed, target, lng(QStringLiteral("NotWritten")).arg(target, lng(QStringLiteral("NoFolder")).arg(G_BackupFolder())));
    return G_BackupDatabaseTo(engine, target, progress);
}

BackupOutcome G_BackupDatabaseTo(BackupEngine &engine, const QString &target, const BackupProgress &progress)
{
    // The path is made absolute first, so the reported file and the ".part" beside it name the
    // same place whatever the working folder is.
    const QString file = QFileInfo(target).absoluteFilePath();
    const QString part = file + QStringLiteral(".part");
    auto failed = [&](const QString &why) {
        QFile::remove(part);
        return outcome(Result::Failed, file, lng(QStringLiteral("NotWritten")).arg(file, why));
    };
    // A ".part" left by an earlier interrupted run is removed first, because NewOnly below refuses
    // an existing file.
    if (QFileInfo::exists(part) && !QFile::remove(part))
        return failed(QStringLiteral("Cannot remove the leftover \"%1\"").arg(part));
    QFile created(part);
    // NewOnly makes the open fail if the file already exists, so an existing file is never opened
    // and reused as the copy.
    if (!created.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return failed(QStringLiteral("Cannot create \"%1\": %2").arg(part, created.errorString()));
    // A backup holds the same personal data as the database: its owner only.
    const bool ownerOnly = created.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The file is created here only so that it can be made private; the engine then writes its
    // content through the path.
    created.close();
    if (!ownerOnly)
        return failed(QStringLiteral("Cannot make \"%1\" private to its owner").arg(part));
    QString why;
    if (!engine.writeCopy(part, progress, &why))
        return failed(why);
    // A database of a newer layout is still copied whole: the newer program restores it.
    const BackupCheck check = engine.checkCopy(part);
    // The copy is checked as a restore would check it, except that a Newer verdict is accepted.
    if (!check.sound() && check.verdict != Verdict::Newer)
        return failed(refusal(check, part));
    // The data reach the disk before the rename, so after a crash the target holds either the old
    // backup or the whole new one.
    if (!G_SyncFileToDisk(part))
        return failed(QStringLiteral("Cannot write \"%1\" to disk").arg(part));
    // POSIX rename replaces an existing target in one step, whereas QFile::rename refuses a target
    // that already exists.
    if (::rename(QFile::encodeName(part).constData(), QFile::encodeName(file).constData()) != 0)
        return failed(QStringLiteral("Cannot rename \"%1\": %2").arg(part, QString::fromLocal8Bit(std::strerror(errno))));
    // Syncing the folder makes the rename itself durable. Its result is not checked, since the
    // copy is already in place.
    G_SyncFolderToDisk(QFileInfo(file).absolutePath());
    return outcome(Result::Done, file);
}

BackupOutcome G_RestoreDatabase(BackupEngine &engine, const QString &source, const BackupProgress &progress,
                                const std::function<void()> &beforeReplacing)
{
    const QString file = QFileInfo(source).absoluteFilePath();
    const BackupCheck check = engine.checkCopy(file);
    // A missing file gets its own result, NoBackup, so callers can tell it apart from a damaged
    // backup.
    if (check.verdict == Verdict::Missing)
        return outcome(Result::NoBackup, file, refusal(check, file));
    if (!check.sound())
        return outcome(Result::Refused, file, refusal(check, file) + QLatin1Char(' ') + lng(QStringLiteral("Unchanged")));
    // This runs only after the check has passed, so a refused backup never makes the caller let go
    // of the live database.
    if (beforeReplacing)
        beforeReplacing();
    QString why;
    if (!engine.restoreCopy(file, progress, &why))
        return outcome(Result::Failed, file, lng(QStringLiteral("NotRestored")).arg(file, why) + QLatin1Char(' ') + lng(QStringLiteral("Unchanged")));
    return outcome(Result::Done, file);
}

// The date is written in the configured format through kind 1, followed by the time in 24-hour
// form such as 14:05:09.
QString G_BackupTimeText(const QDateTime &when)
{
    return G_DateToText(1, DateTimeValue::fromDateTime(when)) + QLatin1Char(' ') + when.toString(QStringLiteral("HH:mm:ss"));
}
