#include "databasecreator.h"

#include "passwordhash.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QUuid>

namespace {

QStringList schemaStatements()
{
    QFile file(QStringLiteral(":/store/schema.sql"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList statements;
    QString current;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.trimmed().startsWith(QLatin1String("--")))
            continue;
        current += line + QLatin1Char('\n');
        if (line.trimmed().endsWith(QLatin1Char(';'))) {
            statements << current.trimmed();
            current.clear();
        }
    }
    return statements;
}

bool fill(QSqlDatabase &db, const QString &operatorName, const QString &password, QString *error)
{
    QSqlQuery q(db);
    if (!db.transaction()) {
        *error = db.lastError().text();
        return false;
    }
    for (const QString &statement : schemaStatements()) {
        if (!q.exec(statement)) {
            *error = q.lastError().text();
            return false;
        }
    }
    const QString hash = hashPassword(password);
    if (hash.isEmpty()) {
        *error = QStringLiteral("Could not hash the operator password");
        return false;
    }
    q.prepare(QStringLiteral("insert into LoginAdmin (Username,PWD) values (:Username,:PWD)"));
    q.bindValue(QStringLiteral(":Username"), operatorName);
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
