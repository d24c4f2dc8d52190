#pragma once

#include "dbresult.h"
#include "fingerprints.h"
#include "gridrows.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QStringList>

#include <optional>

// Which employees a list shows.
struct EmployeeFilter
{
    qint64 deptId = 0;          // 0: every department
    QString text;               // matched anywhere in the name; empty: everybody
    bool textMatchesNumber = false; // the text may also match anywhere in the number
    bool byDepartment = false;  // ordered by department, then number (else by number)
};

// One employee as the lists and the calculation read it (columns of userinfo).
struct EmployeeRow
{
    qint64 id = 0;
    qint64 userCode = 0;
    QString name;
    QString password;
    qint64 deptId = 0;
    QString cardNumber;
    int openDoor = 0;
    qint64 classId = 0;
    int sex = 0;
    int finger = 0;
    double pay = 0;
};

// An employee as the operator typed it on the edit panel.
struct EmployeeEdit
{
    qint64 id = -1;      // the row being modified; -1 adds a new employee
    QString userCode;    // as typed
    QString name;        // as typed (the duplicate check trims it)
    QString password;
    QString cardNumber;  // as typed (the duplicate check trims it)
    qint64 deptId = 0;
    int sex = 0;
    int openDoor = 0;
    qint64 classId = 0;
    double pay = 0;
    // When set, the employee's templates are replaced by these, in the same transaction.
    std::optional<QList<FingerTemplate>> fingers;
};

// Why a save was refused.
enum class EmployeeSaveRefusal {
    None,
    CardOrNameTaken, // another employee has the card number or, with a card given (not
                     // empty, not "-1"), the name
    NumberRefused,   // the number is taken or is no whole number
    Database,        // anything else the database refused (the result has its message), or
                     // the employee being modified is gone
};

/**
 * The employees (table userinfo), the statements of the Employee section, the report
 * screens and punchctl. Every operation runs on the connection given at construction;
 * none shows anything.
 */
class Employees
{
public:
    explicit Employees(QSqlDatabase db);

    // The employee list of `filter` for a grid (columns id, usercode, name, pwd, deptid,
    // cardnum, Opendoor, classid, sex, finger, pay).
    GridRows select(const EmployeeFilter &filter) const;
    // The same list as rows; on failure `rows` is empty.
    DbResult list(const EmployeeFilter &filter, QList<EmployeeRow> *rows) const;

    // The number proposed for a new employee: one above the highest, 1 for none.
    DbResult nextNumber(qint64 *number) const;
    // The trimmed, non-empty names of one department (0: every one), in table order.
    DbResult names(qint64 deptId, QStringList *names) const;
    /**
     * The numbers of the employees called `name` exactly, or with an empty name those of
     * one department (0: everybody), in table order.
     */
    DbResult numbers(const QString &name, qint64 deptId, QList<qint64> *userCodes) const;
    DbResult count(qint64 *count) const;
    // Every employee with every column, in table order (the flash-drive export).
    DbResult everyRow(QList<QSqlRecord> *rows) const;

    /**
     * Adds (edit.id = -1) or updates the employee, and replaces its templates when the
     * edit carries them. Refused, it writes nothing and sets *refusal (which may be null)
     * to the reason; the result then has the database's message where the database
     * refused. *userCode gets the saved number.
     */
    DbResult save(const EmployeeEdit &edit, EmployeeSaveRefusal *refusal, qint64 *userCode = nullptr);

    /**
     * Removes the employees with their terminal assignments, leave and templates; their
     * punches stay. All of them or, when any statement is refused, none.
     */
    DbResult remove(const QList<qint64> &userCodes);

    // Moves the employees to department `deptId` (0: none). All or none.
    DbResult changeDepartment(const QList<qint64> &userCodes, qint64 deptId);

    // Whether an employee has this number.
    DbResult exists(qint64 userCode, bool *found) const;
    /**
     * Replaces the employee's templates by `templates`, in one transaction with the check
     * that the employee is there; without the employee nothing is written and the result
     * says so.
     */
    DbResult replaceFingers(qint64 userCode, const QList<FingerTemplate> &templates);

    /**
     * Gives every employee the default rule of the kind a salary type selects (0: time-card
     * rules of Scheduled0, 1: shift rules of Scheduled1), or rule 0 when that kind has no
     * default. One transaction: on failure every employee keeps the rule they had.
     */
    DbResult assignDefaultRule(int salaryType);

private:
    QSqlDatabase m_db;
};
