/*
 * Defines the shared lists and terminal records, and keeps each terminal's last known facts in
 * DevHint.bak in the program folder, under a section named by the terminal's row ID. G_DeviceHint
 * moves those facts between the file and a TDeviceInfo. The lookup functions scan their lists in
 * order and return the first match.
 */
#include "globallists.h"

#include "apppath.h"
#include "datehelpers.h"
#include "profilefile.h"
#include "settings.h"

#include <QDir>
#include <QFileInfo>
#include <QVariant>

QStringList G_LanguageList;
NameValueList G_DeptList;
NameValueList G_ShiftList;
std::vector<std::unique_ptr<TDeviceInfo>> G_DeviceList;
unsigned G_GridStripeColor = 0xE6E6E6;

namespace {

const QString hintSid = QStringLiteral("Sid");
const QString hintFirmware = QStringLiteral("FireVer");
const QString hintMachineType = QStringLiteral("MachineType");
const QString hintSn = QStringLiteral("SN");
const QString hintLastTime = QStringLiteral("LstTime");
const QString hintNeverConnected = QStringLiteral("2000-01-01 00:00:00");

QString hintPath()
{
    return G_AppPath + QStringLiteral("DevHint.bak");
}

} // namespace

void G_InitGlobals()
{
    G_InitAppPath();
    G_GridStripeColor = 0xE6E6E6;
    G_DeptList.clear();
    G_ShiftList.clear();
    G_DeviceList.clear();
    G_LanguageList.clear();
    const QDir languages(G_AppPath + QStringLiteral("Languages"));
    // Each *.lng file adds its name without the final extension, in directory order because the
    // listing is unsorted; Languages/English.lng adds English.
    for (const QFileInfo &file : languages.entryInfoList({QStringLiteral("*.lng")}, QDir::Files, QDir::Unsorted))
        G_LanguageList << file.completeBaseName();
}

void G_DeviceHint(TDeviceInfo &device, bool write)
{
    const ProfileFile hints(hintPath());
    const QString section = QString::number(device.id);
    if (write) {
        hints.writeInteger(section, hintSid, device.stat.answeringNumber);
        hints.writeString(section, hintFirmware, device.para1.firmware);
        hints.writeString(section, hintMachineType, device.machineType.text);
        hints.writeString(section, hintSn, device.sn.text);
        // The time is written in format 7 of G_DateToText and read back below with the same
        // format.
        hints.writeString(section, hintLastTime, G_DateToText(7, device.lastConnected));
        return;
    }
    // Each missing key reads as an empty or zero value, so a terminal without a section gets blank
    // facts.
    device.stat.answeringNumber = hints.readInteger(section, hintSid, 0);
    device.para1.firmware = hints.readString(section, hintFirmware, QString());
    device.machineType.text = hints.readString(section, hintMachineType, QString());
    device.sn.text = hints.readString(section, hintSn, QString());
    // A damaged time in the hint file only loses the remembered time, not the terminal.
    const auto last = G_TextToDate(hints.readString(section, hintLastTime, hintNeverConnected), 7);
    // A time that does not parse falls back to the never-connected constant instead of leaving
    // lastConnected unchanged.
    device.lastConnected = last.value_or(*G_TextToDate(hintNeverConnected, 7));
}

TDeviceInfo *G_FindDevice(const QString &text, int kind)
{
    for (const auto &device : G_DeviceList) {
        // Keys are compared as decimal text, so "7" finds device number 7 but "07" or " 7" finds
        // nothing.
        const qint32 key = kind == FindByNumber ? device->set.deviceNumber : device->id;
        if (QString::number(key) == text)
            return device.get();
    }
    return nullptr;
}

int G_IndexOfValue(const QString &text, const NameValueList *list)
{
    return list ? list->indexOfValue(text) : -1;
}

QString G_DeptNameOf(const QString &deptNumber)
{
    const int at = G_DeptList.indexOfValue(deptNumber);
    // An unknown or empty number yields G_CompanyName rather than an empty string.
    return at >= 0 ? G_DeptList.name(at) : G_CompanyName;
}
