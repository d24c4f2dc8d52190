/*
 * Runs punchctl's backup job: it parses an optional --out FILE, picks the backup engine for the
 * configured connection, copies the database with progress on err, and prints where the copy went.
 * It exits with 2 on a usage error, 1 when no engine is found or the copy fails, and 0 otherwise;
 * failing to record the backup time only prints a warning.
 */
#include "backupcommand.h"

#include "copyprogress.h"
#include "databasebackup.h"
#include "datehelpers.h"
#include "settings.h"

#include <QCommandLineParser>

int BackupCommand::run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    const QCommandLineOption file(QStringLiteral("out"), QString(), QStringLiteral("FILE"));
    parser.addOption(file);
    // The command name is put first because the parser takes the first word as the program name;
    // any positional argument is a usage error.
    if (!parser.parse(QStringList{name()} + arguments) || !parser.positionalArguments().isEmpty()) {
        err << "usage: punchctl [--home DIR] " << synopsis() << Qt::endl;
        return 2;
    }
    QString error;
    const std::unique_ptr<BackupEngine> engine = G_BackupEngineFor(G_DBConnection, &error);
    if (!engine) {
        err << "punchctl: " << error << Qt::endl;
        return 1;
    }
    // The database is copied as it is: a backup never upgrades its layout first.
    const BackupProgress progress = copyProgress(err, "copying");
    const bool ownFolder = !parser.isSet(file);
    const BackupOutcome backup = ownFolder ? G_BackupDatabase(*engine, progress) : G_BackupDatabaseTo(*engine, parser.value(file), progress);
    if (!backup.done()) {
        err << "punchctl: " << backup.error << Qt::endl;
        return 1;
    }
    G_ApplyDateFormat();
    const QString time = G_BackupTimeText(QDateTime::currentDateTime());
    // Only the backup the window restores is the "last backup" it shows.
    if (ownFolder && !G_WriteSetting(SettingKey::DBbackup, time))
        err << "punchctl: the time of the backup could not be written to " << G_IniPath() << Qt::endl;
    out << "Backed up " << engine->database() << " to " << backup.file << " at " << time << Qt::endl;
    return 0;
}
