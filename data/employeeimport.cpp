/*
 * Inserts the rows of an imported spreadsheet into userinfo. insertRows builds one insert
 * statement from the chosen columns via columnName, prepares it once inside an outer Transaction,
 * and reruns it for each row inside a Transaction of its own. A row the database refuses is
 * recorded with its message and the loop goes on. The stored count and the refusals reach the
 * caller only after the outer commit.
 */
#include "employeeimport.h"

#include "statement.h"
#include "transaction.h"

#include <QSqlQuery>

EmployeeImport::EmployeeImport(QSqlDatabase db)
    : m_db(std::move(db))
{
}

QString EmployeeImport::columnName(ImportColumn column)
{
    switch (column) {
    case ImportColumn::UserCode:
        return QStringLiteral("usercode");
    case ImportColumn::Name:
        return QStringLiteral("name");
    case ImportColumn::DeptId:
        return QStringLiteral("DeptId");
    case ImportColumn::CardNumber:
        return QStringLiteral("cardnum");
    case ImportColumn::OpenDoor:
        return QStringLiteral("opendoor");
    }
    // Reached only for a value outside the enumeration.
    return QString();
}

DbResult EmployeeImport::insertRows(qint64 classId, const QList<ImportColumn> &columns, const QList<ImportRow> &rows,
                                    const std::function<void(int, int)> &progress, int *inserted, QList<RefusedImportRow> *refused)
{
    *inserted = 0;
    refused->clear();
    // The statement names only columns of the fixed list above; every value is bound.
    QStringList names{QStringLiteral("classid")};
    QStringList placeholders{QStringLiteral(":classid")};
    for (const ImportColumn column : columns) {
        names << columnName(column);
        placeholders << QLatin1Char(':') + columnName(column);
    }
    // Example: columns UserCode, Name give insert into userinfo (classid,usercode,name) values
    // (:classid,:usercode,:name).
    const QString sql = QStringLiteral("insert into userinfo (%1) values (%2)").arg(names.join(QLatin1Char(',')), placeholders.join(QLatin1Char(',')));

    Transaction transaction(m_db);
    if (!transaction.begun())
        return transaction.begun();
    QSqlQuery q(m_db);
    if (const DbResult prepared = prepareStatement(q, sql); !prepared)
        return prepared;
    int stored = 0;
    QList<RefusedImportRow> skipped;
    const int total = static_cast<int>(rows.size());
    for (int i = 0; i < total; ++i) {
        const ImportRow &row = rows.at(i);
        // A row refused while the sheet was read is listed with its reason and never bound.
        if (!row.refusal.isEmpty()) {
            skipped.append({row.sheetRow, row.refusal});
        } else {
            Transaction savepoint(m_db);
            if (!savepoint.begun())
                return savepoint.begun();
            Bindings bindings{{QStringLiteral(":classid"), classId}};
            // Only as many values as both the row and the column list have are bound.
            for (int c = 0; c < columns.size() && c < row.values.size(); ++c)
                bindings.append({QLatin1Char(':') + columnName(columns.at(c)), row.values.at(c)});
            DbResult result = rerun(q, bindings);
            if (result)
                result = savepoint.commit();
            if (result)
                ++stored;
            else
                skipped.append({row.sheetRow, result.message()});
        }
        // Called for every row, refused or not, so done always reaches total.
        if (progress)
            progress(i + 1, total);
    }
    if (const DbResult kept = transaction.commit(); !kept)
        return kept;
    *inserted = stored;
    *refused = skipped;
    return DbResult();
}
