#pragma once

// Small database helpers for tests on the shared connection of the data module.

#include "dm.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTest>
#include <QUuid>

// Runs a statement and fails the test when the database refuses it.
inline void execSql(const QString &sql)
{
    QSqlQuery q(DM->con1());
    QVERIFY2(q.exec(sql), qPrintable(sql));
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
