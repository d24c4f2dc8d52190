#pragma once

#include "employees.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// What a column of the employee list shows.
enum class SheetField { None, UserCode, Name, DeptName, CardNumber, OpenDoor };

// One column of the employee list: its title as shown, its width on screen (pixels) and
// the field behind it (None for the narrow unbound columns).
struct SheetColumn
{
    QString title;
    int width = 0;
    SheetField field = SheetField::None;
};

// The employee list as the Employee section shows it: the columns, and one row of texts
// per employee with a text for every column.
struct EmployeeSheet
{
    QList<SheetColumn> columns;
    QList<QStringList> rows;
};

// Called with (done, total) after each row of a long piece of work.
using SheetProgress = std::function<void(int, int)>;

// The columns of the Employee section's list in order, with their English titles and
// their nominal widths.
QList<SheetColumn> employeeListColumns();
// The same columns with the titles the language file gives the list.
QList<SheetColumn> translatedEmployeeListColumns();
// The texts of one employee as the list shows them: the department's name (the company
// for none or a department that is gone), no card for "-1", the open-door entry of
// `openDoorTexts` (the first one for a value out of range).
QStringList employeeListTexts(const EmployeeRow &row, const QList<SheetColumn> &columns, const QStringList &openDoorTexts);

// The name an export writes to: the chosen one with the extension ".xlsx".
QString workbookFileName(const QString &chosen);

/**
 * Writes the sheet as the first worksheet, named `sheetName`, of a new workbook at `path`:
 * the titles in row 1, each column (grid width / 5) characters wide, the employees from
 * row 2 (numbers as numbers). The file appears whole or not at all: it is written beside
 * the target and renamed over it, so a failure leaves an existing file as it was. False
 * with *error when the workbook cannot be written.
 */
bool writeEmployeeWorkbook(const QString &path, const EmployeeSheet &sheet, const QString &sheetName, const SheetProgress &progress,
                           QString *error);
