/*
 * Runs one transaction on a copy of the caller's connection handle: it reads the id of the salary
 * type's default rule, writes that id into every userinfo row, then commits, or rolls back and
 * hands the first error to the caller through fail.
 */
#include "defaultrules.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

bool G_AssignDefaultRules(const QSqlDatabase &db, int salaryType, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    // The table name is built from the number, so only the two known kinds may reach it.
    if (salaryType != 0 && salaryType != 1)
        return fail(QStringLiteral("Unknown salary type %1").arg(salaryType));
    // A QSqlDatabase copy refers to the same named connection, so the transaction runs on the
    // caller's connection; the const reference itself cannot start one.
    QSqlDatabase connection = db;
    if (!connection.transaction())
        return fail(connection.lastError().text());
    QSqlQuery q(connection);
    bool ok = q.exec(QStringLiteral("select id from scheduled%1 where DefaultRules = 1").arg(salaryType));
    qint64 rule = 0;
    // No row leaves rule at 0, so every employee gets rule 0 when the kind has no default rule.
    if (ok && q.next())
        rule = q.value(0).toLongLong();
    if (ok) {
        q.finish();
        q.prepare(QStringLiteral("Update userinfo set classid = :classid"));
        q.bindValue(QStringLiteral(":classid"), rule);
        ok = q.exec();
    }
    // The statement error is saved before finish(), which would otherwise discard the query's
    // state.
    const QString why = q.lastError().text();
    q.finish();
    if (ok && connection.commit())
        return true;
    // When both statements succeeded, only the commit can have failed, so its message comes from
    // the connection; otherwise the saved statement message is used.
    const QString commitError = ok ? connection.lastError().text() : why;
    connection.rollback();
    return fail(commitError);
}
