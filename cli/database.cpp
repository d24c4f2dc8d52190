/*
 * Opens the database the settings name for a command. Schema-upgrade progress is sent to err while
 * connecting, and an upgrade or a failure is reported there as well.
 */
#include "database.h"

#include "dm.h"
#include "settings.h"

bool openDatabase(TDM &dm, QTextStream &err)
{
    QString error;
    SchemaUpgradeReport found;
    dm.UpgradeProgress = [&err](const QString &line) { err << "punchctl: " << line << Qt::endl; };
    const bool connected = dm.connectTo(G_DBConnection, &error, &found);
    // Cleared right after connecting, so that no later upgrade message from dm reaches this stream
    // through the captured reference.
    dm.UpgradeProgress = nullptr;
    if (connected) {
        if (found.outcome == SchemaUpgradeReport::Outcome::Upgraded)
            err << "punchctl: " << found.text() << Qt::endl;
        return true;
    }
    err << "punchctl: cannot open the database: " << error << "\n";
    // The init-db hint is added only while the report is still NotChecked. A failure that comes
    // after the layout was checked gets the error alone.
    if (found.outcome == SchemaUpgradeReport::Outcome::NotChecked)
        err << "(create one with: punchctl --home DIR init-db)\n";
    err.flush();
    return false;
}
