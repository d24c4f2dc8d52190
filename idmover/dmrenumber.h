#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QSqlDatabase;

/**
 * The statements of a renumbering on one database layout: which employee numbers exist,
 * whether one is taken, and moving one employee with everything that refers to the
 * number. Every value is bound. A failed statement returns false with the database's
 * message and changes nothing.
 */
class TDMrenumber
{
public:
    virtual ~TDMrenumber();
    TDMrenumber(const TDMrenumber &) = delete;
    TDMrenumber &operator=(const TDMrenumber &) = delete;

    // The highest employee number from `low` up to, not including, `high`; 0 when none.
    bool highestNumber(qint64 low, qint64 high, qint64 *highest, QString *error) const;
    // Every employee number, highest first.
    bool numbersDescending(QList<qint64> *numbers, QString *error) const;
    bool isTaken(qint64 number, bool *taken, QString *error) const;
    // Moves the employee and every row that refers to the number, in one transaction.
    bool renumber(qint64 from, qint64 to, QString *error) const;

protected:
    struct Statements
    {
        QString highest; // :low, :high; one value
        QString numbers; // every number, highest first
        QString taken;   // :number; a row when taken
        QStringList moves; // :newnumber, :oldnumber; in this order
    };

    TDMrenumber(QString connectionName, Statements statements);
    QSqlDatabase database() const;

private:
    QString m_connectionName;
    Statements m_statements;
};
