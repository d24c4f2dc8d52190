/*
 * Runs SQL given by the caller against a named connection, using named placeholders. :low and
 * :high bound the highest-number query, :number the taken check, and :oldnumber and :newnumber
 * every move statement. Each method returns false on failure and puts the driver's error text into
 * error when that pointer is non-null. renumber applies all moves in one transaction and rolls it
 * back on any failure.
 */
#include "dmrenumber.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

bool failWith(const QSqlQuery &query, QString *error)
{
    if (error)
        *error = query.lastError().text();
    return false;
}

} // namespace

TDMrenumber::TDMrenumber(QString connectionName, Statements statements)
    : m_connectionName(std::move(connectionName))
    , m_statements(std::move(statements))
{
}

TDMrenumber::~TDMrenumber() = default;

QSqlDatabase TDMrenumber::database() const
{
    // Passing false looks the connection up without opening it, so the queries below run on it as
    // it already is.
    return QSqlDatabase::database(m_connectionName, false);
}

bool TDMrenumber::highestNumber(qint64 low, qint64 high, qint64 *highest, QString *error) const
{
    QSqlQuery q(database());
    if (!q.prepare(m_statements.highest))
        return failWith(q, error);
    q.bindValue(QStringLiteral(":low"), low);
    q.bindValue(QStringLiteral(":high"), high);
    if (!q.exec())
        return failWith(q, error);
    *highest = q.next() ? q.value(0).toLongLong() : 0; // max() of no rows is null, read as 0
    return true;
}

bool TDMrenumber::numbersDescending(QList<qint64> *numbers, QString *error) const
{
    // Read whole before the first change, so no cursor walks rows that are being moved.
    QSqlQuery q(database());
    q.setForwardOnly(true);
    if (!q.exec(m_statements.numbers))
        return failWith(q, error);
    numbers->clear();
    while (q.next())
        numbers->append(q.value(0).toLongLong());
    // next() also returns false when fetching fails, so the error is checked after the loop to
    // tell a failure from the end of the rows.
    if (q.lastError().isValid())
        return failWith(q, error);
    return true;
}

bool TDMrenumber::isTaken(qint64 number, bool *taken, QString *error) const
{
    QSqlQuery q(database());
    if (!q.prepare(m_statements.taken))
        return failWith(q, error);
    q.bindValue(QStringLiteral(":number"), number);
    // Any row returned means the number is taken; none of its columns are read.
    if (!q.exec())
        return failWith(q, error);
    *taken = q.next();
    return true;
}

bool TDMrenumber::renumber(qint64 from, qint64 to, QString *error) const
{
    QSqlDatabase db = database();
    if (!db.transaction()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    {
        QSqlQuery q(db);
        for (const QString &statement : m_statements.moves) {
            // Each statement gets both bindings, and the first statement that fails to prepare or
            // run stops the loop.
            const bool prepared = q.prepare(statement);
            if (prepared) {
                q.bindValue(QStringLiteral(":newnumber"), to);
                q.bindValue(QStringLiteral(":oldnumber"), from);
            }
            if (!prepared || !q.exec()) {
                failWith(q, error);
                // The query is made inactive before the rollback, because some drivers refuse to
                // roll back while a query on the connection is still active.
                q.finish();
                db.rollback();
                return false;
            }
        }
    }
    if (!db.commit()) {
        if (error)
            *error = db.lastError().text();
        db.rollback();
        return false;
    }
    return true;
}
