#include "downloadcommand.h"

#include "database.h"
#include "dm.h"
#include "dmdevice.h"
#include "globallists.h"
#include "language.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QSqlError>

int DownloadCommand::run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    const QCommandLineOption all(QStringLiteral("all"));
    const QCommandLineOption deviceOption(QStringLiteral("device"), QString(), QStringLiteral("NUMBER"));
    parser.addOptions({all, deviceOption});
    if (!parser.parse(QStringList{name()} + arguments) || !parser.positionalArguments().isEmpty()) {
        err << "punchctl download: " << (parser.errorText().isEmpty() ? QStringLiteral("unexpected arguments") : parser.errorText())
            << "\nusage: punchctl [--home DIR] " << synopsis() << Qt::endl;
        return 2;
    }
    TDM dm;
    if (!openDatabase(dm, err))
        return 1;
    G_LoadLanguage();
    if (!G_LoadDevices()) {
        err << "punchctl: cannot read the terminals: " << DM->Qry().lastError().text() << Qt::endl;
        return 1;
    }
    QList<TDeviceInfo *> chosen;
    for (const QString &number : parser.values(deviceOption)) {
        TDeviceInfo *device = G_FindDevice(number, FindByNumber);
        if (!device) {
            err << "punchctl download: no terminal with number \"" << number << "\"" << Qt::endl;
            return 1;
        }
        chosen << device;
    }
    if (chosen.isEmpty()) {
        for (const auto &device : G_DeviceList)
            chosen << device.get();
    }
    if (chosen.isEmpty()) {
        err << "punchctl download: there are no terminals (add one with: punchctl device add ...)" << Qt::endl;
        return 1;
    }

    TDMdevice module;
    QElapsedTimer sinceLastReport;
    module.ProgressCallback = [&](int done, int total) {
        if (done == total || sinceLastReport.elapsed() >= 1000) {
            err << "  " << done << " / " << total << Qt::endl;
            sinceLastReport.restart();
        }
    };
    const QString fail = G_List(10).value(0, QStringLiteral("Fail"));
    const QString success = G_List(10).value(1, QStringLiteral("Success"));
    bool anyFailed = false;
    for (TDeviceInfo *device : chosen) {
        sinceLastReport.start();
        DownloadTally tally;
        const bool opened = module.OpenComm(device);
        const bool ok = opened && module.TDownRecord(device, parser.isSet(all), &tally);
        anyFailed = anyFailed || !ok;
        out << device->set.name << ":" << (ok ? success : fail);
        if (!opened)
            out << " (" << G_Msg(1) << ")";
        else
            out << " (" << tally.stored << " stored, " << tally.alreadyThere << " already there"
                << (tally.refused ? QStringLiteral(", %1 refused").arg(tally.refused) : QString()) << ")";
        out << Qt::endl;
    }
    module.CloseAll();
    return anyFailed ? 1 : 0;
}
