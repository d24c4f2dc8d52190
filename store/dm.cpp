#include "dm.h"

#include "connectionstring.h"
#include "databaseconnection.h"

#include <QSqlError>
#include <QSqlQuery>

TDM *DM = nullptr;
const QString TDM::ConnectionName = QStringLiteral("con1");

TDM::TDM()
{
    DM = this;
}

TDM::~TDM()
{
    close();
    if (DM == this)
        DM = nullptr;
}

bool TDM::connectTo(const QString &connectionString, QString *error, SchemaUpgradeReport *schema)
{
    close();
    if (schema)
        *schema = SchemaUpgradeReport();
    const ConnectionString target = ConnectionString::parse(connectionString);
    auto fail = [this, error](const QString &why) {
        close();
        if (error)
            *error = why;
        return false;
    };
    QString why;
    if (!G_OpenConnection(target, ConnectionName, &why))
        return fail(why);
    if (!target.isServer()) {
        QSqlQuery probe(con1());
        if (!probe.exec(QStringLiteral("PRAGMA journal_mode=DELETE")) || !probe.exec(QStringLiteral("PRAGMA synchronous=FULL"))
            || !probe.exec(QStringLiteral("select count(*) from sqlite_master")))
            why = probe.lastError().text();
    }
    if (!why.isEmpty())
        return fail(why); // close() can only remove a connection nobody holds: the probe is gone
    const SchemaUpgradeReport layout = G_UpgradeDatabase(con1(), UpgradeProgress);
    if (schema)
        *schema = layout;
    return layout.usable() || fail(layout.text());
}

void TDM::close()
{
    G_RemoveConnection(ConnectionName);
}

bool TDM::isOpen() const
{
    return QSqlDatabase::contains(ConnectionName) && QSqlDatabase::database(ConnectionName, false).isOpen();
}

QSqlDatabase TDM::con1() const
{
    return QSqlDatabase::database(ConnectionName, false);
}
