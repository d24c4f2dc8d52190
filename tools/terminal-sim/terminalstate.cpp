/*
 * Holds a simulated terminal's remembered data and moves it to and from a compact JSON file. A
 * fresh state starts with a default 27-byte network block. Firmware and network bytes are stored
 * as hex, and template data as base64. Each punch is stored as a small array whose check type
 * carries the open-door flag in bit 0x80. It can also invent punches for testing and compute an
 * employee's finger mask from the stored templates.
 */
#include "terminalstate.h"

#include "bytefields.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {

// The block uses the same offsets that the simulator reads: IP, mask, MAC, gateway, server IP, LAN
// mode at 22 and a big-endian port 5010 at 23–24.
QByteArray defaultNetBlock()
{
    QByteArray block(27, '\0');
    G_TextToBytes(QStringLiteral("127.0.0.1"), block, 0, 1);
    G_TextToBytes(QStringLiteral("255.0.0.0"), block, 4, 1);
    G_TextToBytes(QStringLiteral("00-1A-2B-3C-4D-5E"), block, 8, 2);
    G_TextToBytes(QStringLiteral("127.0.0.1"), block, 14, 1);
    G_TextToBytes(QStringLiteral("127.0.0.1"), block, 18, 1);
    block[22] = 0x01;
    G_PutBigEndian(block, 23, 2, 5010);
    block[25] = 0x00;
    block[26] = 0x01;
    return block;
}

QJsonObject userToJson(const UserRecord &u)
{
    return {{QStringLiteral("userCode"), u.userCode}, {QStringLiteral("password"), u.password},
            {QStringLiteral("cardNumber"), u.cardNumber}, {QStringLiteral("name"), u.name},
            {QStringLiteral("deptId"), u.deptId},       {QStringLiteral("groupId"), u.groupId},
            {QStringLiteral("attType"), u.attType},     {QStringLiteral("hpwd"), u.hpwd},
            {QStringLiteral("keep"), u.keep},           {QStringLiteral("other"), u.other}};
}

UserRecord userFromJson(const QJsonObject &o)
{
    UserRecord u;
    u.userCode = o.value(QStringLiteral("userCode")).toInteger();
    u.password = o.value(QStringLiteral("password")).toString();
    u.cardNumber = o.value(QStringLiteral("cardNumber")).toString();
    u.name = o.value(QStringLiteral("name")).toString();
    u.deptId = o.value(QStringLiteral("deptId")).toInt();
    u.groupId = o.value(QStringLiteral("groupId")).toInt();
    u.attType = o.value(QStringLiteral("attType")).toInt();
    u.hpwd = o.value(QStringLiteral("hpwd")).toInt();
    u.keep = o.value(QStringLiteral("keep")).toInt();
    u.other = o.value(QStringLiteral("other")).toInt();
    return u;
}

} // namespace

TerminalState::TerminalState()
    : netBlock(defaultNetBlock())
{
}

// Keys missing from the file keep the defaults of a fresh TerminalState. The caller's state is
// only replaced once the whole file has been read, so on failure it stays as it was.
bool TerminalState::load(const QString &path, TerminalState &state, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    // A file that parses as JSON but is not an object is also refused.
    if (!doc.isObject()) {
        if (error)
            *error = parseError.errorString();
        return false;
    }
    const QJsonObject o = doc.object();
    TerminalState s;
    s.deviceNumber = static_cast<quint32>(o.value(QStringLiteral("deviceNumber")).toInteger(s.deviceNumber));
    s.serialNumber = o.value(QStringLiteral("serialNumber")).toString(s.serialNumber);
    s.machineType = o.value(QStringLiteral("machineType")).toString(s.machineType);
    if (o.contains(QStringLiteral("firmware")))
        s.firmware = QByteArray::fromHex(o.value(QStringLiteral("firmware")).toString().toLatin1());
    if (o.contains(QStringLiteral("netBlock")))
        s.netBlock = QByteArray::fromHex(o.value(QStringLiteral("netBlock")).toString().toLatin1());
    s.user = o.value(QStringLiteral("user")).toString(s.user);
    s.password = o.value(QStringLiteral("password")).toString(s.password);
    s.macAddress = o.value(QStringLiteral("macAddress")).toString(s.macAddress);
    for (const QJsonValue &v : o.value(QStringLiteral("users")).toArray())
        s.users << userFromJson(v.toObject());
    for (const QJsonValue &v : o.value(QStringLiteral("templates")).toArray()) {
        const QJsonObject t = v.toObject();
        s.templates << SimTemplate{t.value(QStringLiteral("userCode")).toInteger(), t.value(QStringLiteral("finger")).toInt(),
                                   QByteArray::fromBase64(t.value(QStringLiteral("data")).toString().toLatin1())};
    }
    for (const QJsonValue &v : o.value(QStringLiteral("punches")).toArray()) {
        const QJsonArray p = v.toArray(); // [userId, time, type, backCode, workCode, new]
        SimPunch punch;
        punch.record.userId = p.at(0).toInteger();
        // A time that does not parse becomes a default DateTimeValue instead of failing the load.
        punch.record.checkTime = DateTimeValue::fromDbText(p.at(1).toString()).value_or(DateTimeValue());
        punch.record.checkType = p.at(2).toInt();
        // Bit 0x80 of the stored check type carries the open-door flag. checkType itself keeps
        // that bit as read, and save ORs the flag back in, so a load followed by a save gives back
        // the same number.
        punch.record.openDoor = (punch.record.checkType & 0x80) != 0;
        punch.record.backCode = p.at(3).toInt();
        punch.record.workCode = p.at(4).toInt();
        punch.isNew = p.at(5).toBool();
        s.punches << punch;
    }
    state = s;
    return true;
}

bool TerminalState::save(const QString &path) const
{
    QJsonArray userArray;
    for (const UserRecord &u : users)
        userArray << userToJson(u);
    QJsonArray templateArray;
    for (const SimTemplate &t : templates)
        templateArray << QJsonObject{{QStringLiteral("userCode"), t.userCode}, {QStringLiteral("finger"), t.finger},
                                     {QStringLiteral("data"), QString::fromLatin1(t.data.toBase64())}};
    QJsonArray punchArray;
    for (const SimPunch &p : punches)
        punchArray << QJsonArray{p.record.userId, p.record.checkTime.toDbText(), p.record.checkType | (p.record.openDoor ? 0x80 : 0),
                                 p.record.backCode, p.record.workCode, p.isNew};
    const QJsonObject o{{QStringLiteral("deviceNumber"), static_cast<qint64>(deviceNumber)},
                        {QStringLiteral("serialNumber"), serialNumber},
                        {QStringLiteral("machineType"), machineType},
                        {QStringLiteral("firmware"), QString::fromLatin1(firmware.toHex())},
                        {QStringLiteral("netBlock"), QString::fromLatin1(netBlock.toHex())},
                        {QStringLiteral("user"), user},
                        {QStringLiteral("password"), password},
                        {QStringLiteral("macAddress"), macAddress},
                        {QStringLiteral("users"), userArray},
                        {QStringLiteral("templates"), templateArray},
                        {QStringLiteral("punches"), punchArray}};
    // QSaveFile only replaces the target on commit, so a failed write leaves the previous state
    // file in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(o).toJson(QJsonDocument::Compact));
    return file.commit();
}

// Continues from the time of the last stored punch when there is one. Each ordinary punch comes 37
// to 47 seconds after the previous one: i = 0 adds 37 seconds and i = 10 adds 47. Employee ids
// cycle through 1 to 50, the check type alternates between 0 and 1, and the work code runs 0, 1,
// 2.
void TerminalState::generatePunches(int count, int doublePressEvery)
{
    DateTimeValue time = DateTimeValue::fromDateTime(QDateTime(QDate(2026, 1, 5), QTime(7, 0)));
    if (!punches.isEmpty())
        time = punches.last().record.checkTime;
    for (int i = 0; i < count; ++i) {
        // With doublePressEvery 3, the iterations i = 2, 5, 8 and so on copy the last punch. The
        // copy keeps the same time and employee, flips bit 0 of the check type and is marked new,
        // and the clock does not advance.
        if (doublePressEvery > 0 && (i + 1) % doublePressEvery == 0 && !punches.isEmpty()) {
            SimPunch again = punches.last();
            again.record.checkType ^= 1;
            again.isNew = true;
            punches << again;
            continue;
        }
        time = time.addSecs(37 + (i % 11));
        SimPunch punch;
        punch.record.userId = 1 + (i % 50);
        punch.record.checkTime = time;
        punch.record.checkType = i % 2;
        punch.record.workCode = i % 3;
        punches << punch;
    }
}

int TerminalState::fingerMaskOf(qint64 userCode) const
{
    int mask = 0;
    for (const SimTemplate &t : templates) {
        // Finger f sets bit f − 1, so fingers 1 and 3 give mask 5. Finger numbers outside 1 to 14
        // are ignored.
        if (t.userCode == userCode && t.finger >= 1 && t.finger <= 14)
            mask |= 1 << (t.finger - 1);
    }
    return mask;
}
