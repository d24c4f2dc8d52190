#pragma once

#include "dbresult.h"

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QVariant>

// One stored fingerprint template of an employee.
struct FingerTemplate
{
    int finger = 0;      // 1 to 14
    QByteArray data;     // 338 bytes as terminals and the scanner make them
};

// A template with its owner, as the whole table is read.
struct StoredTemplate
{
    QVariant userCode;   // as stored (the flash-drive export reads it as a number)
    FingerTemplate print;
};

/**
 * The fingerprint templates (table userfinger): what the employee screen lists, what
 * goes to terminals and flash drives, and what comes back from them.
 */
class Fingerprints
{
public:
    explicit Fingerprints(QSqlDatabase db);

    // The finger numbers stored for the employee, ascending.
    DbResult fingersOf(qint64 userCode, QList<int> *fingers) const;
    // The employee's templates, in table order.
    DbResult templatesOf(qint64 userCode, QList<FingerTemplate> *templates) const;
    // One owner per template of the employees assigned to the terminal (an employee with
    // two templates is listed twice).
    DbResult ownersOnTerminal(int deviceNumber, QList<qint64> *userCodes) const;
    // Every template, in table order.
    DbResult all(QList<StoredTemplate> *templates) const;

    // Replaces the employee's templates by `templates`. All or nothing.
    DbResult replaceAll(qint64 userCode, const QList<FingerTemplate> &templates);
    // Replaces one template. Refused, the stored one stays.
    DbResult replace(qint64 userCode, const FingerTemplate &print);
    // Removes the templates of every employee assigned to the terminal.
    DbResult removeForTerminal(int deviceNumber);

private:
    QSqlDatabase m_db;
};
