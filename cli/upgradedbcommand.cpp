/*
 * Connects to the configured database, which upgrades its layout and streams progress lines to
 * standard error. It then prints each upgrade step and the report's summary to standard output.
 */
#include "upgradedbcommand.h"

#include "dm.h"
#include "settings.h"

int UpgradeDbCommand::run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    // Any argument at all is a misuse with status 2, because the command takes none.
    if (!arguments.isEmpty()) {
        err << "punchctl: unexpected arguments\nusage: punchctl [--home DIR] " << synopsis() << Qt::endl;
        return 2;
    }
    TDM dm;
    dm.UpgradeProgress = [&err](const QString &line) { err << "punchctl: " << line << Qt::endl; };
    SchemaUpgradeReport layout;
    QString error;
    if (!dm.connectTo(G_DBConnection, &error, &layout)) {
        err << "punchctl: cannot open the database: " << error << Qt::endl;
        return 1;
    }
    for (const QString &step : layout.steps)
        out << "Step " << step << "\n";
    out << layout.text() << Qt::endl;
    return 0;
}
