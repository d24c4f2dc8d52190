/*
 * Implements download. After parsing --all and any number of --device options, it opens the
 * database, loads the terminals and downloads punches from each chosen terminal in turn through
 * one TDMdevice. Each terminal gets one result line on out, and progress goes to err. A failed
 * terminal does not stop the loop, but it makes the exit status Failed.
 */
#include "downloadcommand.h"

#include "commandline.h"
#include "database.h"
#include "dm.h"
#include "devicetexts.h"
#include "dmdevice.h"
#include "globallists.h"
#include "language.h"
#include "listloaders.h"

#include <QElapsedTimer>

int DownloadCommand::run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    CommandLine parser(*this, err);
    const QCommandLineOption all(QStringLiteral("all"));
    const QCommandLineOption deviceOption(QStringLiteral("device"), QString(), QStringLiteral("NUMBER"));
    parser.addOptions({all, deviceOption});
    if (!parser.parse(arguments))
        return CommandLine::Misused;
    TDM dm;
    if (!openDatabase(dm, err))
        return CommandLine::Failed;
    G_LoadLanguage();
    if (const DbResult loaded = G_LoadDevices(); !loaded)
        return parser.failed(QStringLiteral("cannot read the terminals: ") + loaded.message());
    QList<TDeviceInfo *> chosen;
    // Every --device is resolved before any download starts, so one unknown number aborts the
    // whole run.
    for (const QString &number : parser.values(deviceOption)) {
        TDeviceInfo *device = G_FindDevice(number, FindByNumber);
        if (!device)
            return parser.failed(QStringLiteral("no terminal with number \"%1\"").arg(number));
        chosen << device;
    }
    // With no --device given, every loaded terminal is chosen.
    if (chosen.isEmpty()) {
        for (const auto &device : G_DeviceList)
            chosen << device.get();
    }
    if (chosen.isEmpty())
        return parser.failed(QStringLiteral("there are no terminals (add one with: punchctl device add ...)"));

    TDMdevice module;
    QElapsedTimer sinceLastReport;
    // A progress line is written when a terminal reports its last item, or when at least a second
    // has passed since the previous line. For example, a fast download of 5000 records shows about
    // one line a second, then "5000 / 5000".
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
        // Restarted for each terminal, so the first progress line for each one waits a full
        // second.
        sinceLastReport.start();
        DownloadTally tally;
        const bool opened = module.OpenComm(device);
        const bool ok = opened && module.TDownRecord(device, parser.isSet(all), &tally);
        anyFailed = anyFailed || !ok;
        const QString why = ok ? QString() : G_DeviceFailureText(*device);
        out << CommandLine::printable(device->set.name) << ":" << (ok ? success : fail);
        // When the connection never opened there is no tally to show, only message 1 and the
        // reason.
        if (!opened)
            out << " (" << G_Msg(1) << (why.isEmpty() ? QString() : QStringLiteral(": ") + why) << ")";
        else
            out << " (" << tally.stored << " stored, " << tally.alreadyThere << " already there"
                << (tally.refused ? QStringLiteral(", %1 refused").arg(tally.refused) : QString())
                << (why.isEmpty() ? QString() : QStringLiteral("; ") + CommandLine::printable(why)) << ")";
        out << Qt::endl;
    }
    module.CloseAll();
    return anyFailed ? CommandLine::Failed : CommandLine::Done;
}
