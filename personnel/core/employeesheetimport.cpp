/*
 * Turns the cells of a sheet into employee rows and hands them to the database import. The heading
 * row is matched against the list's column titles to learn which sheet column feeds which userinfo
 * field. Every later row is converted field by field and collected as an ImportRow whose values
 * follow the order of that match. EmployeeImport::insertRows then stores the rows under the shift
 * in the rules and reports how many were inserted and which were refused. Department names are
 * loaded once, before any row is converted.
 */
#include "employeesheetimport.h"

#include "departments.h"

#include <algorithm>
#include <optional>

namespace {

// DeptName fills the department number column. None has no column, so columnMap skips list columns
// bound to nothing.
std::optional<ImportColumn> importColumnOf(SheetField field)
{
    switch (field) {
    case SheetField::UserCode:
        return ImportColumn::UserCode;
    case SheetField::Name:
        return ImportColumn::Name;
    case SheetField::DeptName:
        return ImportColumn::DeptId;
    case SheetField::CardNumber:
        return ImportColumn::CardNumber;
    case SheetField::OpenDoor:
        return ImportColumn::OpenDoor;
    case SheetField::None:
        break;
    }
    return std::nullopt;
}

// After trimming, toLongLong takes only an integer: " 12 " gives 12, while "12.5", "abc" or an
// empty text give nothing.
std::optional<qint64> wholeNumber(const QString &text)
{
    bool ok = false;
    const qint64 number = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

// The columns of userinfo the sheet fills and the sheet column each comes from, in the
// order of the list's columns. A heading that appears twice fills its field once, from
// its first column.
QList<std::pair<ImportColumn, int>> columnMap(const SheetCells &cells, const QList<SheetColumn> &columns)
{
    QList<std::pair<ImportColumn, int>> map;
    const int width = cells.columnCount();
    for (const SheetColumn &column : columns) {
        const std::optional<ImportColumn> target = importColumnOf(column.field);
        const QString title = column.title.trimmed().toUpper();
        // A column with no userinfo field or an empty title is skipped, so an empty heading cell
        // can never match it.
        if (!target || title.isEmpty())
            continue;
        // The first sheet column whose heading matches wins, compared trimmed and upper-cased: the
        // title "Name" matches the heading " name ". Columns past the end of row 0 read as empty
        // and never match.
        for (int n = 0; n < width; ++n) {
            if (cells.cell(0, n).trimmed().toUpper() == title) {
                map.append({*target, n});
                break;
            }
        }
    }
    return map;
}

// True when some entry of the map fills `column`.
bool maps(const QList<std::pair<ImportColumn, int>> &map, ImportColumn column)
{
    return std::any_of(map.cbegin(), map.cend(), [column](const auto &entry) { return entry.first == column; });
}

} // namespace

ImportOutcome importEmployees(QSqlDatabase db, const SheetCells &cells, const QList<SheetColumn> &columns, const ImportRules &rules,
                              const SheetProgress &progress)
{
    ImportOutcome outcome;
    const QList<std::pair<ImportColumn, int>> map = columnMap(cells, columns);
    // Without both the number and the name column the import stops before the database is touched.
    if (!maps(map, ImportColumn::UserCode) || !maps(map, ImportColumn::Name)) {
        outcome.status = ImportOutcome::Status::FieldsMismatch;
        return outcome;
    }
    QList<Department> departments;
    // Departments are read once, so the name lookup for each row works from memory. A failed read
    // ends the import with DatabaseFailed and nothing stored.
    if (const DbResult listed = Departments(db).list(&departments); !listed) {
        outcome.status = ImportOutcome::Status::DatabaseFailed;
        outcome.message = listed.message();
        return outcome;
    }
    // A whole number is taken as the department number as it stands, even when no department has
    // it. Otherwise the first department whose trimmed name equals the trimmed text in any letter
    // case is used, so " sales " finds "Sales". Anything else gives 0.
    auto departmentNumber = [&departments](const QString &text) -> qint64 {
        if (const std::optional<qint64> number = wholeNumber(text))
            return *number;
        // A sheet written by the export names departments; those come back as theirs.
        const QString name = text.trimmed();
        for (const Department &department : std::as_const(departments)) {
            // The emptiness check keeps a blank cell from matching a department whose name is
            // blank.
            if (!name.isEmpty() && department.name.trimmed().compare(name, Qt::CaseInsensitive) == 0)
                return department.id;
        }
        return 0;
    };

    // targets keeps the map's order, which is the order each row's values are appended below, so
    // value n of a row belongs to targets[n].
    QList<ImportColumn> targets;
    for (const auto &[target, sheetColumn] : map)
        targets << target;
    QList<ImportRow> rows;
    // Row 0 holds the headings, so a sheet of n rows gives n-1 employees. qMax keeps the reserve
    // from getting a negative count when the sheet is empty.
    rows.reserve(qMax(0, cells.rowCount() - 1));
    for (int r = 1; r < cells.rowCount(); ++r) {
        ImportRow row;
        // sheetRow counts from one, as the spreadsheet does: cells row 1 is the sheet's row 2.
        row.sheetRow = r + 1;
        for (const auto &[target, sheetColumn] : map) {
            const QString text = cells.cell(r, sheetColumn);
            switch (target) {
            case ImportColumn::UserCode:
                // A bad number still adds a null value, so the positions stay aligned with
                // targets. The refusal text then says why the row cannot be stored.
                if (const std::optional<qint64> number = wholeNumber(text))
                    row.values << *number;
                else {
                    row.values << QVariant();
                    row.refusal = text.trimmed().isEmpty() ? QStringLiteral("no employee number")
                                                           : QStringLiteral("the employee number \"%1\" is not a whole number").arg(text);
                }
                break;
            case ImportColumn::Name:
                // The name is stored exactly as the cell holds it, untrimmed.
                row.values << text;
                break;
            case ImportColumn::DeptId:
                row.values << departmentNumber(text);
                break;
            case ImportColumn::CardNumber:
                // An empty card cell, or one that is not a whole number, stores -1, the value the
                // list shows as no card.
                row.values << wholeNumber(text).value_or(-1);
                break;
            case ImportColumn::OpenDoor:
                // The door is 1 only when the cell equals the disable text, both trimmed and
                // compared in any letter case. An empty disableText gives 0 for every row, so
                // blank cells never count as disabled.
                row.values << (!rules.disableText.trimmed().isEmpty()
                                       && text.trimmed().compare(rules.disableText.trimmed(), Qt::CaseInsensitive) == 0
                                   ? 1
                                   : 0);
                break;
            }
        }
        rows.append(row);
    }
    // Every converted row goes to insertRows, including those carrying a refusal. It fills
    // inserted and refused, and a failure there turns the Done status into DatabaseFailed with the
    // database's words.
    const DbResult stored = EmployeeImport(db).insertRows(rules.classId, targets, rows, progress, &outcome.inserted, &outcome.refused);
    if (!stored) {
        outcome.status = ImportOutcome::Status::DatabaseFailed;
        outcome.message = stored.message();
    }
    return outcome;
}
