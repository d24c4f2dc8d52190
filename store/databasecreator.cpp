#include "databasecreator.h"

#include "passwordhash.h"
#include "privatefiles.h"
#include "schemascript.h"
#include "sqliteschemaengine.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace {

bool fill(QSqlDatabase &db, const QString &operatorName, const QString &password, QString *error)
{
    const SchemaScript script = SchemaScript::forEngine(DatabaseEngine::SQLite);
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
    if (!SqliteSchemaEngine(db).setStoredVersion(script.version, error))
        return false;
    const QString hash = hashPassword(password);
    if (hash.isEmpty()) {
        *error = QStringLiteral("Could not hash the operator password");
        return false;
    }
    q.prepare(QStringLiteral("insert into LoginAdmin (Username,PWD) values (:Username,:PWD)"));
    q.bindValue(QStringLiteral(":Username"), operatorName.trimmed());
    q.bindValue(QStringLiteral(":PWD"), hash);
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
            ok = db.open() ? fill(db, operatorName, password, &why) : (why = db.lastError().text(), false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        if (ok)
            return true;
        QFile::remove(path);
    }
    if (error)
        *error = why;
    return false;
}
