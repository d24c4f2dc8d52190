#pragma once

#include "dbresult.h"
#include "employeesheet.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class TDMdevice;

// One terminal of the device list and whether the chosen employees belong on it.
struct TerminalChoice
{
    int deviceNumber = 0;
    bool assigned = false;

    bool operator==(const TerminalChoice &) const = default;
};

// A terminal that did not do what it was asked for some employees.
struct AssignmentFailure
{
    int deviceNumber = 0;
    QString terminal;         // its name, or its number when it is no longer in the list
    QList<qint64> employees;  // in the order they were worked on
};

struct AssignmentReport
{
    QList<AssignmentFailure> failures;
    // When the database refused, its words; the work stopped there.
    QString databaseProblem;

    bool ok() const { return failures.isEmpty() && databaseProblem.isEmpty(); }
};

/**
 * Puts employees on the chosen terminals with their fingerprints and takes them off the
 * others, and records in the database which terminal holds whom. Widget-free: the
 * Employee section's "Set Privilege" and `punchctl employee assign` both run it.
 *
 * For each employee, in order: the employee's assignments are cleared; then, for each
 * terminal of the choice that can be reached, the employee is deleted there and, when the
 * terminal is chosen, recorded as assigned to it and sent with every fingerprint. The
 * assignment stays recorded only when the terminal took the employee and all templates;
 * a terminal that cannot be reached is left untouched and counts as failed.
 */
class TerminalAssigner
{
public:
    TerminalAssigner(TDMdevice &module, QSqlDatabase db);

    // Every terminal of the device list in order, ticked when its number is in `assigned`.
    static QList<TerminalChoice> choiceOf(const QList<int> &assigned);

    // The names of the terminals of the choice that cannot be reached now, in order.
    QStringList unreachableTerminals(const QList<TerminalChoice> &choice);

    // Applies the choice to the employees; `progress` (done, total) after each employee.
    AssignmentReport apply(const QList<TerminalChoice> &choice, const QList<qint64> &employees, const SheetProgress &progress);

private:
    // Whether the employee now is on the terminal with all templates (assigned) or gone
    // from it (not assigned). False with *databaseProblem set when the database refused.
    bool applyOne(const TerminalChoice &choice, qint64 userCode, QString *databaseProblem);

    TDMdevice &m_module;
    QSqlDatabase m_db;
};

/**
 * What the operator is told after an assignment: `success` when every terminal did its
 * part, else one line per terminal with the employees it failed for, and the database's
 * words when it refused.
 */
QString assignmentReportText(const AssignmentReport &report, const QString &success, const QString &fail);
