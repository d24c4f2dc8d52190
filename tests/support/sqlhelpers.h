#pragma once

// Small database helpers for tests on the shared connection of the data module.

#include "dm.h"
#include "testengine.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTest>
#include <QUuid>

// Runs a statement and fails the test when the database refuses it. Rows inserted with
// their keys move the key counter along on every engine.
inline void execSql(const QString &sql)
{
    QSqlQuery q(DM->con1());
    QVERIFY2(q.exec(sql), qPrintable(sql + QLatin1Char(' ') + q.lastError().text()));
    static const QRegularExpression insert(QStringLiteral("^\\s*insert\\s+into\\s+(\\w+)"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = insert.match(sql);
    if (TestEngine::postgres() && match.hasMatch())
        TestEngine::followExplicitKeys(DM->con1(), match.captured(1));
}

// A literal of the bytes `hex` ("0a1b") for a statement on the test's engine.
inline QString blobLiteral(const QString &hex)
{
    return TestEngine::postgres() ? QStringLiteral("decode('%1', 'hex')").arg(hex) : QStringLiteral("x'%1'").arg(hex);
}

// Every row of a query, its fields joined with '|'.
inline QStringList queryRows(const QString &sql)
{
    QStringList list;
    QSqlQuery q(DM->con1());
    q.exec(sql);
    while (q.next()) {
        QStringList fields;
        for (int i = 0; i < q.record().count(); ++i)
            fields << q.value(i).toString();
        list << fields.join(QLatin1Char('|'));
    }
    return list;
}

// Runs one statement on a database file through a connection of its own (the data module
// need not be open, as when a test prepares a file for a program to start on).
inline bool execOnFile(const QString &path, const QString &sql)
{
    const QString name = QUuid::createUuid().toString();
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        QSqlQuery q(db);
        ok = db.open() && q.exec(sql);
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}
