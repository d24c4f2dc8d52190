#include "dmrenumberstandard.h"

#include "connectionstring.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>

namespace {

void removeConnection()
{
    if (!QSqlDatabase::contains(TDMrenumberStandard::ConnectionName))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(TDMrenumberStandard::ConnectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(TDMrenumberStandard::ConnectionName);
}

QStringList moves()
{
    QStringList statements;
    for (const char *table : {"checklog", "userautoclass", "userfinger", "userinfo", "userleave", "userpower", "usershift", "usertempshift"})
        statements << QStringLiteral("update %1 set userid = :newnumber where userid = :oldnumber").arg(QLatin1String(table));
    return statements;
}

} // namespace

TDMrenumberStandard::TDMrenumberStandard()
    : TDMrenumber(ConnectionName,
                  {QStringLiteral("select max(userid) as maxuserid from userinfo where userid >= :low and userid < :high"),
                   QStringLiteral("select userid from userinfo order by userid desc"),
                   QStringLiteral("select userid from userinfo where userid = :number"), moves()})
{
}

TDMrenumberStandard::~TDMrenumberStandard()
{
    removeConnection();
}

std::unique_ptr<TDMrenumberStandard> TDMrenumberStandard::open(const QString &connection, QString *error)
{
    removeConnection();
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return nullptr;
    };
    const ConnectionString target = ConnectionString::parse(connection);
    const QString driver = target.driverName();
    if (driver.isEmpty())
        return fail(QStringLiteral("Unknown database provider \"%1\"").arg(target.provider));
    if (!QFileInfo(target.dataSource).isFile())
        return fail(QStringLiteral("Database file \"%1\" not found").arg(target.dataSource));
    QString why;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(driver, ConnectionName);
        db.setDatabaseName(target.dataSource);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open())
            why = db.lastError().text();
    }
    if (!why.isEmpty()) {
        removeConnection();
        return fail(why);
    }
    return std::unique_ptr<TDMrenumberStandard>(new TDMrenumberStandard());
}
