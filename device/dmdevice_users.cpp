// Employees and fingerprint templates between the database and a terminal.

#include "dmdevice.h"

#include "bytefields.h"
#include "dm.h"
#include "frame.h"
#include "globallists.h"
#include "logs.h"
#include "userrecord.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// Ends a bulk write: keeps it when everything arrived, otherwise puts the database back
// as it was, so a broken transfer never leaves the terminal's employees or templates
// half deleted.
bool finish(QSqlDatabase &db, bool inTransaction, bool ok)
{
    if (!inTransaction)
        return ok;
    if (ok && db.commit())
        return true;
    db.rollback();
    return false;
}

} // namespace

bool TDMdevice::DeleteUser(TDeviceInfo *device, qint64 userCode)
{
    return exchange(device, DeviceCommand::DeleteUser, userNumberBytes(userCode) + QByteArray(1, '\xFF'));
}

bool TDMdevice::UploadUsers(TDeviceInfo *device, qint64 userCode)
{
    QString sql = QStringLiteral(
        "select a.usercode,Pwd,Cardnum,name,deptid,GroupId,AttType,finger,Hpwd,Keep,Other from userinfo a,equser b "
        " where a.usercode=b.usercode and b.eqnum = :eqnum ");
    if (userCode != 0)
        sql += QStringLiteral(" and a.usercode = :usercode");
    QSqlQuery q(DM->con1());
    q.prepare(sql);
    q.bindValue(0, device->set.deviceNumber);
    if (userCode != 0)
        q.bindValue(1, userCode);
    if (!q.exec())
        return false;
    QList<QByteArray> records;
    while (q.next()) {
        UserRecord user;
        user.userCode = q.value(0).toLongLong();
        user.password = q.value(1).toString();
        user.cardNumber = q.value(2).toString();
        user.name = q.value(3).toString();
        user.deptId = q.value(4).toInt();
        user.groupId = q.value(5).toInt();
        user.attType = q.value(6).toInt();
        user.hpwd = q.value(8).toInt();
        user.keep = q.value(9).toInt();
        user.other = q.value(10).toInt();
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
    QSqlQuery q(DM->con1());
    q.prepare(QStringLiteral("select usercode,fid,fdata from userfinger where usercode = :usercode"));
    q.bindValue(0, userCode);
    if (!q.exec())
        return 0;
    int sent = 0;
    while (q.next()) {
        const QByteArray payload = userNumberBytes(userCode) + QByteArray(1, static_cast<char>(q.value(1).toInt()))
            + q.value(2).toByteArray().left(TemplateSize);
        if (!exchange(device, DeviceCommand::UploadFinger, payload))
            break;
        ++sent;
    }
    return sent;
}

bool TDMdevice::UploadAllFingers(TDeviceInfo *device)
{
    QSqlQuery q(DM->con1());
    q.prepare(QStringLiteral("select id,usercode,fid from userfinger  where usercode in (select usercode from equser where eqnum = :eqnum)"));
    q.bindValue(0, device->set.deviceNumber);
    if (!q.exec())
        return true;
    QList<qint64> rows;
    while (q.next())
        rows << q.value(1).toLongLong();
    q.finish();
    for (int i = 0; i < rows.size(); ++i) {
        UploadFinger(device, rows.at(i));
        progress(i + 1, static_cast<int>(rows.size()));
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
    QSqlDatabase db = DM->con1();
    const bool inTransaction = db.transaction();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("delete from equser where eqnum=:eqnum "));
    q.bindValue(0, device->set.deviceNumber);
    if (!q.exec())
        return finish(db, inTransaction, false);

    QSqlQuery find(db);
    find.prepare(QStringLiteral("select name,pwd,cardnum,deptid,finger,atttype,hpwd,keep,other,groupid,usercode from userinfo where usercode = :usercode"));
    QSqlQuery insertUser(db);
    insertUser.prepare(QStringLiteral("insert into userinfo (usercode,name) values (:usercode,:name)"));
    QSqlQuery update(db);
    update.prepare(QStringLiteral("update userinfo set name=:name,pwd=:pwd,cardnum=:cardnum,deptid=:deptid,finger=:finger,"
                                  "atttype=:atttype,hpwd=:hpwd,keep=:keep,other=:other,groupid=:groupid where usercode=:usercode"));
    QSqlQuery assign(db);
    assign.prepare(QStringLiteral("insert into  equser (eqnum,usercode,userfinger) values (:eqnum,:usercode,:userfinger)"));

    int done = 0;
    while (done < total) {
        if (!ReadUserBatch(device, done == 0, qMin(total - done, UsersPerBatch)))
            return finish(db, inTransaction, false);
        const QByteArray &payload = device->stat.replyPayload;
        const int announced = payload.isEmpty() ? 0 : static_cast<quint8>(payload[0]);
        const int n = qMin(announced, static_cast<int>((payload.size() - 1) / UserRecord::Size));
        if (n <= 0) // a terminal that stops short would otherwise be asked forever
            return finish(db, inTransaction, false);
        for (int k = 0; k < n; ++k) {
            UserRecord user = UserRecord::decode(payload, 1 + UserRecord::Size * k);
            if (G_DeptNameOf(QString::number(user.deptId)).isEmpty())
                user.deptId = 0;
            find.bindValue(0, user.userCode);
            if (!find.exec())
                return finish(db, inTransaction, false);
            QString name = user.name;
            if (find.next()) {
                const QString stored = find.value(0).toString();
                if (!stored.isEmpty())
                    name = stored;
            } else {
                insertUser.bindValue(0, user.userCode);
                insertUser.bindValue(1, user.name);
                if (!insertUser.exec())
                    return finish(db, inTransaction, false);
            }
            find.finish();
            const QVariantList values = {name, user.password, user.cardNumber, user.deptId, user.fingerMask, user.attType,
                                         user.hpwd, user.keep, user.other, user.groupId, user.userCode};
            for (int i = 0; i < values.size(); ++i)
                update.bindValue(i, values.at(i));
            assign.bindValue(0, device->set.deviceNumber);
            assign.bindValue(1, user.userCode);
            assign.bindValue(2, user.fingerMask);
            if (!update.exec() || !assign.exec())
                return finish(db, inTransaction, false);
            ++done;
            progress(done, total);
        }
    }
    return finish(db, inTransaction, true);
}

bool TDMdevice::ReadFinger(TDeviceInfo *device, qint64 userCode, int finger)
{
    return exchange(device, DeviceCommand::ReadFinger, userNumberBytes(userCode) + QByteArray(1, static_cast<char>(finger)));
}

bool TDMdevice::DownloadFingers(TDeviceInfo *device)
{
    QSqlDatabase db = DM->con1();
    const bool inTransaction = db.transaction();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("delete from userfinger  where usercode in (select usercode from equser where eqnum = :eqnum)"));
    q.bindValue(0, device->set.deviceNumber);
    if (!q.exec())
        return finish(db, inTransaction, false);
    q.prepare(QStringLiteral("select * from equser  where eqnum = :eqnum"));
    q.bindValue(0, device->set.deviceNumber);
    if (!q.exec())
        return finish(db, inTransaction, false);
    QList<QPair<qint64, int>> rows;
    while (q.next())
        rows.append({q.value(QStringLiteral("usercode")).toLongLong(), q.value(QStringLiteral("userfinger")).toInt()});
    q.finish();

    QSqlQuery remove(db);
    remove.prepare(QStringLiteral("delete from userfinger  where usercode = :usercode and fid = :fid"));
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral("insert into  userfinger (usercode,fid,fdata) values (:usercode,:fid,:fdata)"));
    for (int row = 0; row < rows.size(); ++row) {
        const auto [userCode, mask] = rows.at(row);
        for (int finger = 14; finger >= 1; --finger) {
            if (!(mask & (1 << (finger - 1))))
                continue;
            if (!ReadFinger(device, userCode, finger) || device->stat.replyPayload.size() != TemplateSize)
                return finish(db, inTransaction, false);
            remove.bindValue(0, userCode);
            remove.bindValue(1, finger);
            insert.bindValue(0, userCode);
            insert.bindValue(1, finger);
            insert.bindValue(2, device->stat.replyPayload);
            if (!remove.exec() || !insert.exec())
                return finish(db, inTransaction, false);
        }
        progress(row + 1, static_cast<int>(rows.size()));
    }
    return finish(db, inTransaction, true);
}
