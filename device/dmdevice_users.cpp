// Employees and fingerprint templates between the database and a terminal.

#include "dmdevice.h"

#include "bytefields.h"
#include "dm.h"
#include "fingerprints.h"
#include "frame.h"
#include "globallists.h"
#include "logs.h"
#include "terminalusers.h"
#include "transaction.h"
#include "userrecord.h"

bool TDMdevice::DeleteUser(TDeviceInfo *device, qint64 userCode)
{
    return exchange(device, DeviceCommand::DeleteUser, userNumberBytes(userCode) + QByteArray(1, '\xFF'));
}

bool TDMdevice::UploadUsers(TDeviceInfo *device, qint64 userCode)
{
    QList<TerminalUser> users;
    if (!databaseDid(TerminalUsers(DM->con1()).assignedTo(device->set.deviceNumber, userCode, &users), "TDMdevice.UploadUsers"))
        return false;
    QList<QByteArray> records;
    for (const TerminalUser &stored : std::as_const(users)) {
        UserRecord user;
        user.userCode = stored.userCode;
        user.password = stored.password;
        user.cardNumber = stored.cardNumber;
        user.name = stored.name;
        user.deptId = stored.deptId;
        user.groupId = stored.groupId;
        user.attType = stored.attType;
        user.hpwd = stored.hpwd;
        user.keep = stored.keep.value_or(0);
        user.other = stored.other;
        const auto encoded = user.encode();
        if (!encoded) {
            G_WriteErrLog(QStringLiteral("TDMdevice.UploadUsers"),
                          QStringLiteral("Employee %1: password or card number is not a number the terminal can keep").arg(user.userCode));
            return false;
        }
        records << *encoded;
    }
    const int total = static_cast<int>(records.size());
    int sent = 0;
    while (sent < total) {
        const int count = qMin(total - sent, UsersPerBatch);
        QByteArray payload(1, static_cast<char>(count));
        for (int i = 0; i < count; ++i)
            payload += records.at(sent + i);
        if (!exchange(device, DeviceCommand::UploadUsers, payload))
            return false;
        sent += count;
        progress(sent, total);
    }
    return true;
}

int TDMdevice::UploadFinger(TDeviceInfo *device, qint64 userCode)
{
    QList<FingerTemplate> templates;
    if (!databaseDid(Fingerprints(DM->con1()).templatesOf(userCode, &templates), "TDMdevice.UploadFinger"))
        return 0;
    int sent = 0;
    for (const FingerTemplate &print : std::as_const(templates)) {
        const QByteArray payload = userNumberBytes(userCode) + QByteArray(1, static_cast<char>(print.finger)) + print.data.left(TemplateSize);
        if (!exchange(device, DeviceCommand::UploadFinger, payload))
            break;
        ++sent;
    }
    return sent;
}

bool TDMdevice::UploadAllFingers(TDeviceInfo *device)
{
    QList<qint64> owners;
    if (!databaseDid(Fingerprints(DM->con1()).ownersOnTerminal(device->set.deviceNumber, &owners), "TDMdevice.UploadAllFingers"))
        return true;
    for (int i = 0; i < owners.size(); ++i) {
        UploadFinger(device, owners.at(i));
        progress(i + 1, static_cast<int>(owners.size()));
    }
    return true;
}

bool TDMdevice::ReadUserBatch(TDeviceInfo *device, bool first, int count)
{
    QByteArray payload(2, '\0');
    payload[0] = first ? 1 : 0;
    payload[1] = static_cast<char>(count);
    return exchange(device, DeviceCommand::ReadUserBatch, payload);
}

bool TDMdevice::DownloadUsers(TDeviceInfo *device)
{
    DeviceCounts counts;
    if (!GetCounts(device, counts))
        return false;
    const int total = counts.employees;
    // A broken transfer puts the database back as it was: the terminal's employees are
    // never left half deleted.
    Transaction transaction(DM->con1());
    TerminalUsers users(DM->con1());
    const char *place = "TDMdevice.DownloadUsers";
    if (!databaseDid(transaction.begun(), place) || !databaseDid(users.clearTerminal(device->set.deviceNumber), place))
        return false;
    int done = 0;
    while (done < total) {
        if (!ReadUserBatch(device, done == 0, qMin(total - done, UsersPerBatch)))
            return false;
        const QByteArray &payload = device->stat.replyPayload;
        const int announced = payload.isEmpty() ? 0 : static_cast<quint8>(payload[0]);
        const int n = qMin(announced, static_cast<int>((payload.size() - 1) / UserRecord::Size));
        if (n <= 0) // a terminal that stops short would otherwise be asked forever
            return false;
        for (int k = 0; k < n; ++k) {
            const UserRecord user = UserRecord::decode(payload, 1 + UserRecord::Size * k);
            TerminalUser merged;
            merged.userCode = user.userCode;
            merged.name = user.name;
            merged.password = user.password;
            merged.cardNumber = user.cardNumber;
            merged.deptId = G_DeptNameOf(QString::number(user.deptId)).isEmpty() ? 0 : user.deptId;
            merged.groupId = user.groupId;
            merged.attType = user.attType;
            merged.finger = user.fingerMask;
            merged.hpwd = user.hpwd;
            merged.keep = user.keep;
            merged.other = user.other;
            if (!databaseDid(users.merge(merged, NamelessUser::StaysNameless), place)
                || !databaseDid(users.assign(device->set.deviceNumber, user.userCode, user.fingerMask), place))
                return false;
            ++done;
            progress(done, total);
        }
    }
    return databaseDid(transaction.commit(), place);
}

bool TDMdevice::ReadFinger(TDeviceInfo *device, qint64 userCode, int finger)
{
    return exchange(device, DeviceCommand::ReadFinger, userNumberBytes(userCode) + QByteArray(1, static_cast<char>(finger)));
}

bool TDMdevice::DownloadFingers(TDeviceInfo *device)
{
    Transaction transaction(DM->con1());
    Fingerprints fingerprints(DM->con1());
    QList<TerminalAssignment> assignments;
    const char *place = "TDMdevice.DownloadFingers";
    if (!databaseDid(transaction.begun(), place) || !databaseDid(fingerprints.removeForTerminal(device->set.deviceNumber), place)
        || !databaseDid(TerminalUsers(DM->con1()).assignments(device->set.deviceNumber, &assignments), place))
        return false;
    for (int row = 0; row < assignments.size(); ++row) {
        const auto [userCode, mask] = assignments.at(row);
        for (int finger = 14; finger >= 1; --finger) {
            if (!(mask & (1 << (finger - 1))))
                continue;
            if (!ReadFinger(device, userCode, finger) || device->stat.replyPayload.size() != TemplateSize)
                return false;
            if (!databaseDid(fingerprints.replace(userCode, {finger, device->stat.replyPayload}), place))
                return false;
        }
        progress(row + 1, static_cast<int>(assignments.size()));
    }
    return databaseDid(transaction.commit(), place);
}
