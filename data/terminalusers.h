#pragma once

#include "dbresult.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

// An employee as a terminal or a flash-drive file carries it.
struct TerminalUser
{
    qint64 userCode = 0;
    QString name;
    QString password;   // empty for none
    QString cardNumber; // empty for none
    int deptId = 0;
    int groupId = 0;
    int attType = 0;
    int finger = 0;     // enrolled-finger mask
    int hpwd = 0;
    std::optional<int> keep; // unset: the stored value stays
    int other = 0;
};

// An employee assigned to a terminal, with the finger mask the terminal reported.
struct TerminalAssignment
{
    qint64 userCode = 0;
    int fingerMask = 0;
};

// What a merged employee without a name is called.
enum class NamelessUser { StaysNameless, TakesNumber };

/**
 * Which employees are on which terminal (table equser), and the one merge of an employee
 * that comes from a terminal or a flash drive into userinfo.
 */
class TerminalUsers
{
public:
    explicit TerminalUsers(QSqlDatabase db);

    // The employees assigned to the terminal (only `userCode` unless it is 0), as they
    // are sent to it (a stored card "-1" is no card).
    DbResult assignedTo(int deviceNumber, qint64 userCode, QList<TerminalUser> *users) const;
    DbResult assignments(int deviceNumber, QList<TerminalAssignment> *assignments) const;

    /**
     * Stores the employee: a new row for a new number; for a known one the stored name
     * stays unless it is empty. Every other field is overwritten. Refused, the stored
     * employee stays as it was.
     */
    DbResult merge(const TerminalUser &user, NamelessUser nameless);
    // Removes every assignment of the terminal.
    DbResult clearTerminal(int deviceNumber);
    DbResult assign(int deviceNumber, qint64 userCode, int fingerMask);

    // The terminals the employee is assigned to, in table order.
    DbResult terminalsOf(qint64 userCode, QList<int> *deviceNumbers) const;
    // Removes every assignment of the employee.
    DbResult unassignEverywhere(qint64 userCode);
    // Removes the employee's assignment to one terminal.
    DbResult unassign(int deviceNumber, qint64 userCode);

private:
    QSqlDatabase m_db;
};
