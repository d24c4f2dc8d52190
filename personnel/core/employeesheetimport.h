#pragma once

#include "employeeimport.h"
#include "employeesheet.h"
#include "sheetcells.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

// What the settings say about the employees an import adds.
struct ImportRules
{
    qint64 classId = 0;   // the shift every imported employee gets (the default rule's number)
    QString disableText;  // the open-door entry that stands for 1 ("Disable"), any letter case
};

struct ImportOutcome
{
    enum class Status {
        Done,           // `inserted` employees stored, the `refused` rows skipped
        FieldsMismatch, // the heading row lacks the number or the name column; nothing stored
        DatabaseFailed, // nothing stored; `message` has the database's words
    };
    Status status = Status::Done;
    int inserted = 0;
    QList<RefusedImportRow> refused;
    QString message;
};

/**
 * Adds the employees of a sheet to the database. Row 1 holds the headings: a column whose
 * heading equals the title of a column of the list (`columns`, as shown, without regard
 * to letter case) fills that field; the number and name columns must be there. Every
 * further row is one employee with shift `rules.classId`: the department is the cell's
 * whole number, or the number of the department of that name (any letter case), else 0;
 * the card is the cell's whole number, else -1; the door is 1 for `rules.disableText`,
 * else 0. A row whose number is no whole number, or that the database refuses (a number
 * already used), is skipped. All rows are stored in one transaction.
 */
ImportOutcome importEmployees(QSqlDatabase db, const SheetCells &cells, const QList<SheetColumn> &columns, const ImportRules &rules,
                              const SheetProgress &progress);
