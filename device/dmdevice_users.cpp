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

#include <QSet>

bool TDMdevice::DeleteUser(TDeviceInfo *device, qint64 userCode)
{
    return exchange(device, DeviceCommand::DeleteUser, userNumberBytes(userCode) + QByteArray(1, '\xFF'));
}

// *sent counts the employees in batches the terminal accepted, so after a failure it tells how far
// the upload got.
bool TDMdevice::UploadUsers(TDeviceInfo *device, qint64 userCode, int *sent)
{
    if (sent)
        *sent = 0;
    const QString place = QStringLiteral("TDMdevice.UploadUsers");
    QList<TerminalUser> users;
    if (const DbResult read = TerminalUsers(DM->con1()).assignedTo(device->set.deviceNumber, userCode, &users); !read)
        return failed(device, DeviceFailure::Database, place, read.message());
    QList<QByteArray> records;
    // Every record is encoded before anything is sent, so one employee whose password or card
    // cannot be encoded stops the upload with nothing sent.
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
        if (!encoded)
            return failed(device, DeviceFailure::Database, place,
                          QStringLiteral("Employee %1: password or card number is not a number the terminal can keep").arg(user.userCode));
        records << *encoded;
    }
    const int total = static_cast<int>(records.size());
    int done = 0;
    // Records go in batches of at most UsersPerBatch, each payload starting with its count. With 7
    // records and a batch size of 3, the batches hold 3, 3 and 1.
    while (done < total) {
        const int count = qMin(total - done, UsersPerBatch);
        QByteArray payload(1, static_cast<char>(count));
        for (int i = 0; i < count; ++i)
            payload += records.at(done + i);
        if (!exchange(device, DeviceCommand::UploadUsers, payload))
            return false;
        done += count;
        if (sent)
            *sent = done;
        progress(done, total);
    }
    return true;
}

// Returns the number of templates the terminal accepted, and the first refused one stops the rest.
// A database error gives 0. Template data longer than TemplateSize is cut, and shorter data is
// sent as it is.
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

// Every owner is tried even when an earlier one failed, and the result is true in every path.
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

// The first flag is 1 only for the first request of a download; byte 1 is how many records are
// asked for.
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
    // The loop's total is the terminal's own employee count, read before the transfer.
    const int total = counts.employees;
    // Kept so that a reply under a different answering number in the middle of the transfer is
    // refused.
    const qint32 answering = device->stat.answeringNumber;
    const QString place = QStringLiteral("TDMdevice.DownloadUsers");
    // A broken transfer puts the database back as it was: the terminal's employees are
    // never left half deleted.
    Transaction transaction(DM->con1());
    TerminalUsers users(DM->con1());
    if (const DbResult &begun = transaction.begun(); !begun)
        return failed(device, DeviceFailure::Database, place, begun.message());
    // The terminal's assignments are cleared inside the transaction before any batch is read, so
    // the download replaces them.
    if (const DbResult cleared = users.clearTerminal(device->set.deviceNumber); !cleared)
        return failed(device, DeviceFailure::Database, place, cleared.message());
    QSet<qint64> received;
    int done = 0;
    while (done < total) {
        const int asked = qMin(total - done, UsersPerBatch);
        if (!ReadUserBatch(device, done == 0, asked))
            return false;
        const QByteArray &payload = device->stat.replyPayload;
        // A reply is a count byte n followed by n records of UserRecord::Size bytes. Asking for 3
        // must give n from 1 to 3 and a payload of exactly 1 + n × Size bytes.
        const int n = payload.isEmpty() ? 0 : static_cast<quint8>(payload[0]);
        if (n == 0) // a terminal that stops short would otherwise be asked forever
            return failed(device, DeviceFailure::UnexpectedReply, place, QStringLiteral("an empty batch before the announced total"));
        if (n > asked || payload.size() != 1 + n * UserRecord::Size || device->stat.answeringNumber != answering)
            return failed(device, DeviceFailure::UnexpectedReply, place,
                          QStringLiteral("a batch of %1 users in %2 bytes for %3 asked").arg(n).arg(payload.size()).arg(asked));
        QList<UserRecord> batch;
        for (int k = 0; k < n; ++k) {
            batch << UserRecord::decode(payload, 1 + UserRecord::Size * k);
            // The frame carries no request number; an employee met twice means an old or
            // repeated reply was taken for this one.
            if (received.contains(batch.last().userCode))
                return failed(device, DeviceFailure::UnexpectedReply, place, QStringLiteral("employee %1 came twice").arg(batch.last().userCode));
            received.insert(batch.last().userCode);
        }
        for (const UserRecord &user : std::as_const(batch)) {
            TerminalUser merged;
            merged.userCode = user.userCode;
            merged.name = user.name;
            merged.password = user.password;
            merged.cardNumber = user.cardNumber;
            // A department id with no known name is stored as 0.
            merged.deptId = G_DeptNameOf(QString::number(user.deptId)).isEmpty() ? 0 : user.deptId;
            merged.groupId = user.groupId;
            merged.attType = user.attType;
            merged.finger = user.fingerMask;
            merged.hpwd = user.hpwd;
            merged.keep = user.keep;
            merged.other = user.other;
            // The employee is merged first and then tied to this terminal with its finger mask; if
            // either fails, the whole download stops.
            DbResult stored = users.merge(merged, NamelessUser::StaysNameless);
            if (stored)
                stored = users.assign(device->set.deviceNumber, user.userCode, user.fingerMask);
            if (!stored)
                return failed(device, DeviceFailure::Database, place, stored.message());
            // done counts stored employees, so the loop ends at the announced total even when the
            // terminal answers in smaller batches than asked.
            ++done;
            progress(done, total);
        }
    }
    if (const DbResult committed = transaction.commit(); !committed)
        return failed(device, DeviceFailure::Database, place, committed.message());
    return true;
}

bool TDMdevice::ReadFinger(TDeviceInfo *device, qint64 userCode, int finger)
{
    return exchange(device, DeviceCommand::ReadFinger, userNumberBytes(userCode) + QByteArray(1, static_cast<char>(finger)));
}

bool TDMdevice::DownloadFingers(TDeviceInfo *device)
{
    // The terminal's old templates are removed in the same transaction as the new ones read below.
    Transaction transaction(DM->con1());
    Fingerprints fingerprints(DM->con1());
    QList<TerminalAssignment> assignments;
    const QString place = QStringLiteral("TDMdevice.DownloadFingers");
    DbResult result = transaction.begun();
    if (result)
        result = fingerprints.removeForTerminal(device->set.deviceNumber);
    if (result)
        result = TerminalUsers(DM->con1()).assignments(device->set.deviceNumber, &assignments);
    if (!result)
        return failed(device, DeviceFailure::Database, place, result.message());
    for (int row = 0; row < assignments.size(); ++row) {
        const auto [userCode, mask] = assignments.at(row);
        // Bit finger−1 of the mask marks a stored finger. Fingers are read from 14 down to 1, so a
        // mask of 0x5 reads finger 3, then finger 1.
        for (int finger = 14; finger >= 1; --finger) {
            if (!(mask & (1 << (finger - 1))))
                continue;
            if (!ReadFinger(device, userCode, finger))
                return false;
            // Only a reply of exactly TemplateSize bytes is stored.
            if (device->stat.replyPayload.size() != TemplateSize)
                return failed(device, DeviceFailure::UnexpectedReply, place,
                              QStringLiteral("a template of %1 bytes").arg(device->stat.replyPayload.size()));
            if (const DbResult stored = fingerprints.replace(userCode, {finger, device->stat.replyPayload}); !stored)
                return failed(device, DeviceFailure::Database, place, stored.message());
        }
        // Progress counts employees, not templates.
        progress(row + 1, static_cast<int>(assignments.size()));
    }
    if (const DbResult committed = transaction.commit(); !committed)
        return failed(device, DeviceFailure::Database, place, committed.message());
    return true;
}
