#pragma once

#include "dbresult.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <utility>

class QSqlQuery;

// Placeholder (":name") and value pairs; every value of a statement is bound, never
// written into its text.
using Bindings = QList<std::pair<QString, QVariant>>;

// Prepares `sql` on `query`, binds `bindings` and runs it. A query's rows can then be
// read from `query`.
DbResult execute(QSqlQuery &query, const QString &sql, const Bindings &bindings = {});
// Runs an insert into a table whose key column `idColumn` the database numbers, and puts
// the new row's number into *id. Engines tell that number differently; this is the one
// place that knows how.
DbResult insertNumbered(QSqlQuery &query, const QString &sql, const Bindings &bindings, const QString &idColumn, qint64 *id);
// Prepares `sql` on `query` for several runs with rerun().
DbResult prepareStatement(QSqlQuery &query, const QString &sql);
// Binds `bindings` to the already prepared `query` and runs it again.
DbResult rerun(QSqlQuery &query, const Bindings &bindings = {});
