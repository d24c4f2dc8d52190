/*
 * Builds a new database with the program's layout and one operator account, either in a fresh
 * SQLite file or in an empty PostgreSQL database. Both paths end in fill, which runs the engine's
 * creation script, stores the layout version and inserts the operator with a hashed password
 * inside one transaction. Each call uses a connection named with a fresh UUID, so it cannot
 * collide with the program's other connections, and removes that connection afterwards.
 */
#include "databasecreator.h"

#include "connectionstring.h"
#include "databaseconnection.h"
#include "passwordhash.h"
#include "schemaengine.h"
#include "privatefiles.h"
#include "schemascript.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace {

// Returns at the first failure without rolling back. The callers undo the work: createDatabase
// deletes the file and createDatabaseOn calls rollback.
bool fill(QSqlDatabase &db, const QString &operatorName, const QString &password, QString *error)
{
    const std::unique_ptr<SchemaEngine> engine = G_SchemaEngineFor(db);
    if (!engine) {
        *error = QStringLiteral("No database layout for the driver %1").arg(db.driverName());
        return false;
    }
    const SchemaScript script = SchemaScript::forEngine(engine->engine());
    // A negative version or an empty statement list means no script is built in for this engine.
    if (script.version < 0 || script.statements.isEmpty()) {
        *error = QStringLiteral("The database layout is missing from the program");
        return false;
    }
    QSqlQuery q(db);
    if (!db.transaction()) {
        *error = db.lastError().text();
        return false;
    }
    for (const QString &statement : script.statements) {
        if (!q.exec(statement)) {
            *error = q.lastError().text();
            return false;
        }
    }
    if (!engine->setStoredVersion(script.version, error))
        return false;
    const QString hash = hashPassword(password);
    if (hash.isEmpty()) {
        *error = QStringLiteral("Could not hash the operator password");
        return false;
    }
    // finish releases the last script statement before the query object is reused for the prepared
    // insert.
    q.finish();
    q.prepare(QStringLiteral("insert into LoginAdmin (Username,PWD) values (:Username,:PWD)"));
    q.bindValue(QStringLiteral(":Username"), operatorName.trimmed());
    q.bindValue(QStringLiteral(":PWD"), hash);
    // The error text comes from the query when the insert failed, and otherwise from the commit.
    if (!q.exec() || !db.commit()) {
        *error = q.lastError().isValid() ? q.lastError().text() : db.lastError().text();
        return false;
    }
    return true;
}

} // namespace

bool createDatabase(const QString &path, const QString &operatorName, const QString &password, QString *error)
{
    QString why;
    // This is checked first, so an existing file is never opened or removed below.
    if (QFileInfo::exists(path)) {
        why = QStringLiteral("\"%1\" already exists; it is left as it is").arg(path);
    } else if (operatorName.trimmed().isEmpty() || password.trimmed().isEmpty()) {
        why = QStringLiteral("The operator name and password must not be empty");
    } else if (!G_CreatePrivateFile(path)) {
        // The database holds PINs, card numbers and the operator's hash: its owner's only.
        why = QStringLiteral("Cannot create \"%1\"").arg(path);
    } else {
        const QString name = QStringLiteral("create-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        bool ok = false;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(path);
            // When the open fails, the comma expression records the driver's text and yields
            // false.
            ok = db.open() ? fill(db, operatorName, password, &why) : (why = db.lastError().text(), false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        if (ok)
            return true;
        // The file is deleted only after the connection is closed and removed; since this call
        // created it, no partial file is left behind.
        QFile::remove(path);
    }
    if (error)
        *error = why;
    return false;
}

bool createDatabaseOn(const QString &connectionString, const QString &operatorName, const QString &password, QString *error)
{
    const ConnectionString target = ConnectionString::parse(connectionString);
    // Anything that is not a server goes to createDatabase with its file name.
    if (!target.isServer())
        return createDatabase(target.dataSource, operatorName, password, error);
    // Each later check runs only while why is still empty, so the first problem found is the one
    // reported.
    QString why = target.problem();
    if (why.isEmpty() && (operatorName.trimmed().isEmpty() || password.trimmed().isEmpty()))
        why = QStringLiteral("The operator name and password must not be empty");
    const QString name = QStringLiteral("create-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    // G_OpenConnection leaves no connection behind on failure, and G_RemoveConnection below does
    // nothing when there is none.
    if (why.isEmpty() && G_OpenConnection(target, name, &why)) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        {
            QSqlQuery q(db);
            // Tables of any kind in the schema we would write to: somebody's data, ours or not.
            if (!q.exec(QStringLiteral("select count(*) from information_schema.tables where table_schema = current_schema()")) || !q.next())
                why = q.lastError().text();
            else if (q.value(0).toInt() > 0)
                why = QStringLiteral("The database %1 already holds tables; it is left as it is").arg(target.describe());
        }
        // The layout goes in as one transaction: a failure leaves the database empty.
        if (why.isEmpty() && !fill(db, operatorName, password, &why))
            db.rollback();
    }
    // Runs whether or not the open succeeded. The QSqlDatabase copy from the if block is already
    // gone, so the removal finds no copy in use.
    G_RemoveConnection(name);
    if (why.isEmpty())
        return true;
    if (error)
        *error = why;
    return false;
}
