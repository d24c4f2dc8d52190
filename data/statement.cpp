#include "statement.h"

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
