/*
 * Implements the device command's three actions on the terminals stored in the database. run
 * checks the action name, opens the database and the language texts, then either writes a new
 * terminal row directly (add) or first loads the terminals into G_DeviceList (list, info). list
 * prints that list as tab-separated lines. info opens a connection to one terminal, queries its
 * type, counts, firmware and serial number, and prints them. Text that came from the database or a
 * terminal passes through CommandLine::printable before it is written.
 */
#include "devicecommand.h"

#include "commandline.h"
#include "database.h"
#include "dm.h"
#include "devicetexts.h"
#include "dmdevice.h"
#include "globallists.h"
#include "language.h"
#include "listloaders.h"
#include "terminals.h"

#include <QHostAddress>

namespace {

QString linkText(const TDeviceInfo &device)
{
    switch (device.set.linkMode) {
    case 0:
        return QStringLiteral("USB");
    case 2:
        return QStringLiteral("Server LAN");
    default:
        return QStringLiteral("LAN %1:%2").arg(CommandLine::printable(device.set.ipAddress)).arg(device.set.port);
    }
}

} // namespace

int DeviceCommand::run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    // With no arguments at all the action is empty, and it gets its own prompt instead of "unknown
    // action".
    const QString action = arguments.value(0);
    if (action != QLatin1String("add") && action != QLatin1String("list") && action != QLatin1String("info"))
        return CommandLine(*this, err).misused(action.isEmpty() ? QStringLiteral("add, list or info?") : QStringLiteral("unknown action \"%1\"").arg(action));
    // The database is opened before an action's own options are parsed. So an unreachable database
    // fails even an add or info whose options are wrong.
    TDM dm;
    if (!openDatabase(dm, err))
        return CommandLine::Failed;
    G_LoadLanguage();
    // add needs no terminal list, so it branches off before G_LoadDevices.
    if (action == QLatin1String("add"))
        return add(arguments.mid(1), out, err);
    if (const DbResult loaded = G_LoadDevices(); !loaded)
        return CommandLine(*this, err, action).failed(QStringLiteral("cannot read the terminals: ") + loaded.message());
    if (action == QLatin1String("list")) {
        CommandLine line(*this, err, action);
        // list takes no options, but parse still runs so that any stray argument is refused with
        // the usage.
        return line.parse(arguments.mid(1)) ? list(out) : CommandLine::Misused;
    }
    return info(arguments.mid(1), out, err);
}

int DeviceCommand::add(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    CommandLine parser(*this, err, QStringLiteral("add"));
    const QCommandLineOption number(QStringLiteral("number"), QString(), QStringLiteral("N"));
    const QCommandLineOption name(QStringLiteral("name"), QString(), QStringLiteral("NAME"));
    const QCommandLineOption usb(QStringLiteral("usb"));
    const QCommandLineOption ip(QStringLiteral("ip"), QString(), QStringLiteral("ADDRESS"));
    const QCommandLineOption port(QStringLiteral("port"), QString(), QStringLiteral("PORT"), QStringLiteral("5010"));
    parser.addOptions({number, name, usb, ip, port});
    if (!parser.parse(arguments))
        return CommandLine::Misused;
    bool numberOk = false;
    const int deviceNumber = parser.value(number).toInt(&numberOk);
    bool portOk = false;
    // --port defaults to 5010, so portOk is false only when a value was given that is not a
    // number.
    const int portNumber = parser.value(port).toInt(&portOk);
    const QString deviceName = parser.value(name).trimmed();
    const bool lan = parser.isSet(ip);
    QString problem;
    if (!parser.isSet(number) || !numberOk || deviceNumber < 0)
        problem = QStringLiteral("--number needs a terminal number (0 or more)");
    else if (deviceName.isEmpty())
        problem = QStringLiteral("--name needs a terminal name");
    else if (lan == parser.isSet(usb))
        problem = QStringLiteral("give either --usb or --ip ADDRESS");
    else if (lan && QHostAddress(parser.value(ip)).protocol() != QAbstractSocket::IPv4Protocol)
        problem = QStringLiteral("--ip needs an IPv4 address such as 192.168.1.201");
    else if (!portOk || portNumber < 1 || portNumber > 65535)
        problem = QStringLiteral("--port needs a number from 1 to 65535");
    if (!problem.isEmpty())
        return parser.misused(problem);
    TerminalRow terminal;
    terminal.number = deviceNumber;
    terminal.name = deviceName;
    terminal.linkMode = lan ? 1 : 0;
    // The address is stored as QHostAddress prints it, not as it was typed.
    terminal.ipAddress = lan ? QHostAddress(parser.value(ip)).toString() : QString();
    terminal.port = lan ? portNumber : 0;
    const DbResult added = Terminals(DM->con1()).add(terminal);
    // A duplicate-key failure is reported with language message 18 instead of the database's own
    // text.
    if (!added)
        return parser.failed(added.isDuplicateKey() ? G_Msg(18) : added.message());
    out << "Added terminal " << deviceNumber << " \"" << CommandLine::printable(deviceName) << "\"" << Qt::endl;
    return CommandLine::Done;
}

int DeviceCommand::list(QTextStream &out)
{
    for (const auto &device : G_DeviceList)
        out << device->set.deviceNumber << "\t" << CommandLine::printable(device->set.name) << "\t" << linkText(*device) << "\n";
    out.flush();
    return CommandLine::Done;
}

int DeviceCommand::info(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    CommandLine parser(*this, err, QStringLiteral("info"));
    const QCommandLineOption deviceOption(QStringLiteral("device"), QString(), QStringLiteral("NUMBER"));
    parser.addOptions({deviceOption});
    if (!parser.parse(arguments))
        return CommandLine::Misused;
    // A number that is not in the loaded list ends the action here as Failed rather than Misused.
    TDeviceInfo *device = G_FindDevice(parser.value(deviceOption), FindByNumber);
    if (!device)
        return parser.failed(QStringLiteral("no terminal with number \"%1\"").arg(parser.value(deviceOption)));
    TDMdevice module;
    DeviceCounts counts;
    // The queries run in this order and stop at the first one that returns false. Between them
    // they fill the device and counts fields that the report below prints.
    if (!module.OpenComm(device) || !module.GetMachineType(device) || !module.GetCounts(device, counts)
        || !module.GetFirmware(device) || !module.GetSN(device)) {
        const QString why = G_DeviceFailureText(*device);
        // If the terminal was connected, the failure is shown with the first entry of language
        // list 10, the same word download uses for a failure. Otherwise message 1 is shown.
        err << CommandLine::printable(device->set.name) << ": " << (device->connected ? G_List(10).value(0) : G_Msg(1))
            << (why.isEmpty() ? QString() : QStringLiteral(" (") + CommandLine::printable(why) + QLatin1Char(')')) << Qt::endl;
        // CloseAll runs on both the failure and the success path, so the connection OpenComm
        // opened is released before returning.
        module.CloseAll();
        return CommandLine::Failed;
    }
    const auto shown = &CommandLine::printable;
    out << "Terminal:     " << device->set.deviceNumber << " \"" << shown(device->set.name) << "\" (" << linkText(*device) << ")\n"
        << "MachineType:  " << shown(device->machineType.text) << "\n"
        << "Employees:    " << counts.employees << "\n"
        << "Fingerprints: " << counts.fingerprints << "\n"
        << "Passwords:    " << counts.passwords << "\n"
        << "Cards:        " << counts.cards << "\n"
        << "All records:  " << counts.allRecords << "\n"
        << "New records:  " << counts.newRecords << "\n"
        << "FirmVer:      " << shown(device->para1.firmware) << "\n"
        << "SN:           " << shown(device->sn.text) << Qt::endl;
    module.CloseAll();
    return CommandLine::Done;
}
