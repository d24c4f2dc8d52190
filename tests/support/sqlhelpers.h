#pragma once

// Small database helpers for tests on the shared connection of the data module.

#include "dm.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTest>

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
