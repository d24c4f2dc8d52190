#include "statement.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

DbResult execute(QSqlQuery &query, const QString &sql, const Bindings &bindings)
{
    const DbResult prepared = prepareStatement(query, sql);
    return prepared ? rerun(query, bindings) : prepared;
}

DbResult prepareStatement(QSqlQuery &query, const QString &sql)
{
    return query.prepare(sql) ? DbResult() : DbResult::failed(query.lastError());
}

DbResult rerun(QSqlQuery &query, const Bindings &bindings)
{
    for (const auto &[name, value] : bindings)
        query.bindValue(name, value);
    if (!query.exec())
        return DbResult::failed(query.lastError());
    return DbResult();
}

DbResult insertNumbered(QSqlQuery &query, const QString &sql, const Bindings &bindings, const QString &idColumn, qint64 *id)
{
    const bool sqlite = query.driver() && query.driver()->dbmsType() == QSqlDriver::SQLite;
    DbResult result = execute(query, sqlite ? sql : sql + QStringLiteral(" RETURNING ") + idColumn, bindings);
    if (!result)
        return result;
    const QVariant number = sqlite ? query.lastInsertId() : (query.next() ? query.value(0) : QVariant());
    if (!number.isValid())
        return DbResult::failed(QStringLiteral("The database did not tell the new row's number"));
    *id = number.toLongLong();
    return result;
}
