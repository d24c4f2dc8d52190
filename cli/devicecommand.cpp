#include "devicecommand.h"

#include "database.h"
#include "dm.h"
#include "dmdevice.h"
#include "globallists.h"
#include "language.h"

#include <QCommandLineParser>
#include <QHostAddress>
#include <QSqlError>
#include <QSqlQuery>

namespace {

QString linkText(const TDeviceInfo &device)
{
    switch (device.set.linkMode) {
    case 0:
        return QStringLiteral("USB");
    case 2:
        return QStringLiteral("Server LAN");
    default:
        return QStringLiteral("LAN %1:%2").arg(device.set.ipAddress).arg(device.set.port);
    }
}

bool parse(QCommandLineParser &parser, const QStringList &arguments, QTextStream &err)
{
    if (parser.parse(QStringList{QStringLiteral("device")} + arguments) && parser.positionalArguments().isEmpty())
        return true;
    err << "punchctl device: " << (parser.errorText().isEmpty() ? QStringLiteral("unexpected arguments") : parser.errorText())
        << Qt::endl;
    return false;
}

} // namespace

int DeviceCommand::run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    const QString action = arguments.value(0);
    if (action != QLatin1String("add") && action != QLatin1String("list") && action != QLatin1String("info")) {
        err << "usage: punchctl [--home DIR] " << synopsis() << Qt::endl;
        return 2;
    }
    TDM dm;
    if (!openDatabase(dm, err))
        return 1;
    G_LoadLanguage();
    if (action == QLatin1String("add"))
        return add(arguments.mid(1), out, err);
    if (!G_LoadDevices()) {
        err << "punchctl: cannot read the terminals: " << DM->Qry().lastError().text() << Qt::endl;
        return 1;
    }
    return action == QLatin1String("list") ? list(out) : info(arguments.mid(1), out, err);
}

int DeviceCommand::add(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    const QCommandLineOption number(QStringLiteral("number"), QString(), QStringLiteral("N"));
    const QCommandLineOption name(QStringLiteral("name"), QString(), QStringLiteral("NAME"));
    const QCommandLineOption usb(QStringLiteral("usb"));
    const QCommandLineOption ip(QStringLiteral("ip"), QString(), QStringLiteral("ADDRESS"));
    const QCommandLineOption port(QStringLiteral("port"), QString(), QStringLiteral("PORT"), QStringLiteral("5010"));
    parser.addOptions({number, name, usb, ip, port});
    if (!parse(parser, arguments, err))
        return 2;
    bool numberOk = false;
    const int deviceNumber = parser.value(number).toInt(&numberOk);
    bool portOk = false;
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
    if (!problem.isEmpty()) {
        err << "punchctl device add: " << problem << Qt::endl;
        return 2;
    }
    QSqlQuery q(DM->con1());
    q.prepare(QStringLiteral("insert into FingerClient (ClientNumber,ClientName,LinkMode,IPAddress,Port) "
                             "values (:ClientNumber,:ClientName,:LinkMode,:IPAddress,:Port)"));
    q.bindValue(0, deviceNumber);
    q.bindValue(1, deviceName);
    q.bindValue(2, lan ? 1 : 0);
    q.bindValue(3, lan ? QHostAddress(parser.value(ip)).toString() : QString());
    q.bindValue(4, lan ? portNumber : 0);
    if (!q.exec()) {
        err << "punchctl device add: " << G_Msg(18) << Qt::endl;
        return 1;
    }
    out << "Added terminal " << deviceNumber << " \"" << deviceName << "\"" << Qt::endl;
    return 0;
}

int DeviceCommand::list(QTextStream &out)
{
    for (const auto &device : G_DeviceList)
        out << device->set.deviceNumber << "\t" << device->set.name << "\t" << linkText(*device) << "\n";
    out.flush();
    return 0;
}

int DeviceCommand::info(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    const QCommandLineOption deviceOption(QStringLiteral("device"), QString(), QStringLiteral("NUMBER"));
    parser.addOption(deviceOption);
    if (!parse(parser, arguments, err))
        return 2;
    TDeviceInfo *device = G_FindDevice(parser.value(deviceOption), FindByNumber);
    if (!device) {
        err << "punchctl device info: no terminal with number \"" << parser.value(deviceOption) << "\"" << Qt::endl;
        return 1;
    }
    TDMdevice module;
    DeviceCounts counts;
    if (!module.OpenComm(device) || !module.GetMachineType(device) || !module.GetCounts(device, counts)
        || !module.GetFirmware(device) || !module.GetSN(device)) {
        err << device->set.name << ": " << (device->connected ? G_List(10).value(0) : G_Msg(1)) << Qt::endl;
        module.CloseAll();
        return 1;
    }
    out << "Terminal:     " << device->set.deviceNumber << " \"" << device->set.name << "\" (" << linkText(*device) << ")\n"
        << "MachineType:  " << device->machineType.text << "\n"
        << "Employees:    " << counts.employees << "\n"
        << "Fingerprints: " << counts.fingerprints << "\n"
        << "Passwords:    " << counts.passwords << "\n"
        << "Cards:        " << counts.cards << "\n"
        << "All records:  " << counts.allRecords << "\n"
        << "New records:  " << counts.newRecords << "\n"
        << "FirmVer:      " << device->para1.firmware << "\n"
        << "SN:           " << device->sn.text << Qt::endl;
    module.CloseAll();
    return 0;
}
