#pragma once

#include "dbresult.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <functional>

// The columns of userinfo that a row read from a spreadsheet can fill.
enum class ImportColumn { UserCode, Name, DeptId, CardNumber, OpenDoor };

// A row of the sheet that the database did not take.
struct RefusedImportRow
{
    int sheetRow = 0;   // 1 is the heading row
    QString reason;     // the database's words, or why the row never reached it
};

// One employee for the import: the values of the chosen columns, in their order.
struct ImportRow
{
    int sheetRow = 0;
    QList<QVariant> values;
    QString refusal; // set when the row is refused before it reaches the database
};

/**
 * Adds the employees of an imported sheet to userinfo. Every row is inserted in one
 * transaction with a savepoint of its own, so a row the database refuses (a number
 * already used) is skipped while the others stay.
 */
class EmployeeImport
{
public:
    explicit EmployeeImport(QSqlDatabase db);

    /**
     * Inserts `rows`, each with shift `classId` and its values for `columns` (the other
     * columns keep the database's defaults). *inserted counts the rows stored, *refused
     * lists the others. `progress` (done, total) is called after each row. On failure
     * (the transaction could not begin or be kept) nothing is stored and *inserted is 0.
     */
    DbResult insertRows(qint64 classId, const QList<ImportColumn> &columns, const QList<ImportRow> &rows,
                        const std::function<void(int, int)> &progress, int *inserted, QList<RefusedImportRow> *refused);

    // The column's name in userinfo.
    static QString columnName(ImportColumn column);

private:
    QSqlDatabase m_db;
};
