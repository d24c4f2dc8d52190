/*
 * Opens the standard-layout database on a connection named ConnectionName and fills the
 * renumbering statements with that layout's userid columns. The connection is removed both before
 * open() connects and when the object is destroyed, so the one name can be reused run after run.
 */
#include "dmrenumberstandard.h"

#include "connectionstring.h"
#include "databaseconnection.h"

#include <QSqlDatabase>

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
    // Eight tables, one update statement each, all on the column userid.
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
    QString why;
    if (!G_OpenConnection(ConnectionString::parse(connection), ConnectionName, &why)) {
        if (error)
            *error = why;
        return nullptr;
    }
    return std::unique_ptr<TDMrenumberStandard>(new TDMrenumberStandard());
}
