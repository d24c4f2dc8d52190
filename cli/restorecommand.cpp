#include "restorecommand.h"

#include "apppath.h"
#include "copyprogress.h"
#include "database.h"
#include "databasebackup.h"
#include "dm.h"
#include "processcontrol.h"
#include "settings.h"

#include <QCommandLineParser>

int RestoreCommand::run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    const QCommandLineOption file(QStringLiteral("from"), QString(), QStringLiteral("FILE"));
    parser.addOption(file);
    if (!parser.parse(QStringList{name()} + arguments) || !parser.positionalArguments().isEmpty()) {
        err << "usage: punchctl [--home DIR] " << synopsis() << Qt::endl;
        return 2;
    }
    // A running main program holds the database and lists read from it; it would go on
    // working on the replaced file.
    if (const qint64 running = ProcessControl(G_AppPath).FindProcess(QStringLiteral("Punchbook"))) {
        err << "punchctl: Punchbook is running on this program folder (process " << running
            << "); close it before restoring. The database was not changed." << Qt::endl;
        return 1;
    }
    QString error;
    const std::unique_ptr<BackupEngine> engine = G_BackupEngineFor(G_DBConnection, &error);
    if (!engine) {
        err << "punchctl: " << error << Qt::endl;
        return 1;
    }
    const QString source = parser.isSet(file) ? parser.value(file) : G_BackupFilePath(*engine);
    const BackupOutcome restore = G_RestoreDatabase(*engine, source, copyProgress(err, "restoring"));
    if (!restore.done()) {
        err << "punchctl: " << restore.error << Qt::endl;
        return 1;
    }
    out << "Restored " << engine->database() << " from " << restore.file << Qt::endl;
    // As every program does when it opens the database: a backup of an older layout is
    // brought up to this one now, and said so.
    TDM dm;
    return openDatabase(dm, err) ? 0 : 1;
}
