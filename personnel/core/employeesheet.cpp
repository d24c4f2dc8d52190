/*
 * Prepares the employee list and writes it as an .xlsx workbook. employeeListColumns gives the
 * column layout, and translatedEmployeeListColumns replaces its titles with the language file's
 * entries. employeeListTexts turns each employee into one text per column, and workbookFileName
 * gives the chosen file an .xlsx suffix. writeEmployeeWorkbook puts the titles in the first row
 * and the employees below them through libxlsxwriter, into a hidden partial file that is renamed
 * onto the target only after it closes without error.
 */
#include "employeesheet.h"

#include "globallists.h"
#include "language.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Where the Employee section keeps its list's translated titles.
const QString ListSection = QStringLiteral("frmEmployee");
const QString ListKey = QStringLiteral("sdbgrdDB_User");

// Excel refuses a few characters and more than 31 of them in a sheet name.
QString usableSheetName(const QString &name)
{
    // Forbidden characters become underscores, so "A:B" gives "A_B"; the cut to 31 comes before
    // apostrophes are stripped, so the result can be shorter or even empty, which the caller
    // handles.
    QString usable = name;
    for (const QChar c : QStringLiteral("[]:*?/\\"))
        usable.replace(c, QLatin1Char('_'));
    usable = usable.left(31);
    while (usable.startsWith(QLatin1Char('\'')))
        usable.remove(0, 1);
    while (usable.endsWith(QLatin1Char('\'')))
        usable.chop(1);
    return usable;
}

QString lxwProblem(lxw_error code)
{
    return QString::fromUtf8(lxw_strerror(code));
}

} // namespace

QList<SheetColumn> employeeListColumns()
{
    // The first and last columns have no title and no field; they come out as blank columns of the
    // given width.
    return {
        {QString(), 15, SheetField::None},
        {QStringLiteral("UserCode"), 78, SheetField::UserCode},
        {QStringLiteral("Name"), 80, SheetField::Name},
        {QStringLiteral("Dept"), 89, SheetField::DeptName},
        {QStringLiteral("Card No."), 80, SheetField::CardNumber},
        {QStringLiteral("Open Door"), 86, SheetField::OpenDoor},
        {QString(), 16, SheetField::None},
    };
}

QList<SheetColumn> translatedEmployeeListColumns()
{
    QList<SheetColumn> columns = employeeListColumns();
    QStringList english;
    for (const SheetColumn &column : std::as_const(columns))
        english << column.title;
    // The default is the English titles joined by commas, seven entries with empty first and last
    // ones: ",UserCode,Name,Dept,Card No.,Open Door,". Titles are matched by position, so a
    // shorter translation leaves the remaining columns in English and extra entries are ignored.
    const QStringList titles = G_ReadLngString(ListSection, ListKey, english.join(QLatin1Char(','))).split(QLatin1Char(','));
    for (int i = 0; i < columns.size() && i < titles.size(); ++i)
        columns[i].title = titles.at(i).trimmed();
    return columns;
}

QStringList employeeListTexts(const EmployeeRow &row, const QList<SheetColumn> &columns, const QStringList &openDoorTexts)
{
    QStringList texts;
    for (const SheetColumn &column : columns) {
        switch (column.field) {
        case SheetField::None:
            texts << QString();
            break;
        case SheetField::UserCode:
            texts << QString::number(row.userCode);
            break;
        case SheetField::Name:
            texts << row.name;
            break;
        case SheetField::DeptName:
            texts << G_DeptNameOf(QString::number(row.deptId));
            break;
        case SheetField::CardNumber:
            // A card number of "-1" is shown as an empty cell.
            texts << (row.cardNumber == QLatin1String("-1") ? QString() : row.cardNumber);
            break;
        case SheetField::OpenDoor:
            // An openDoor outside 0 and 1 uses the first text, and value() gives an empty string
            // when openDoorTexts is too short.
            texts << openDoorTexts.value(row.openDoor >= 0 && row.openDoor <= 1 ? row.openDoor : 0);
            break;
        }
    }
    return texts;
}

QString workbookFileName(const QString &chosen)
{
    const QFileInfo info(chosen);
    const QString suffix = info.suffix();
    // "list.XLSX" is kept; "list" and "list." become "list.xlsx"; "list.csv" becomes "list.xlsx",
    // and "a.tar.gz" becomes "a.tar.xlsx", since only the last suffix is replaced.
    if (suffix.compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0)
        return chosen;
    if (suffix.isEmpty())
        return chosen.endsWith(QLatin1Char('.')) ? chosen + QStringLiteral("xlsx") : chosen + QStringLiteral(".xlsx");
    return chosen.left(chosen.size() - suffix.size()) + QStringLiteral("xlsx");
}

bool writeEmployeeWorkbook(const QString &path, const EmployeeSheet &sheet, const QString &sheetName, const SheetProgress &progress,
                           QString *error)
{
    const QFileInfo target(path);
    // The partial file sits in the target's directory under a dot name with eight random hex
    // digits, so the final rename stays within one directory and two writes to one target get
    // different partial names except by chance.
    const QString partial = target.absolutePath() + QStringLiteral("/.") + target.fileName()
        + QStringLiteral(".%1.part").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    const QByteArray partialName = QFile::encodeName(partial);
    lxw_workbook *workbook = workbook_new(partialName.constData());
    if (!workbook) {
        *error = QStringLiteral("the workbook cannot be started");
        return false;
    }
    // Until the rename at the end, only the partial file is touched; every way out
    // before it removes that file.
    auto fail = [&](const QString &problem, bool closeWorkbook = true) {
        // workbook_close writes and frees the workbook, so the calls after it pass false and the
        // workbook is never closed twice.
        if (closeWorkbook)
            workbook_close(workbook);
        QFile::remove(partial);
        *error = problem;
        return false;
    };
    QByteArray name = usableSheetName(sheetName).toUtf8();
    // An empty or rejected name leaves the sheet name to the library.
    if (name.isEmpty() || workbook_validate_sheet_name(workbook, name.constData()) != LXW_NO_ERROR)
        name.clear(); // the library's own name then
    lxw_worksheet *worksheet = workbook_add_worksheet(workbook, name.isEmpty() ? nullptr : name.constData());
    if (!worksheet)
        return fail(QStringLiteral("the worksheet cannot be added"));
    for (int c = 0; c < sheet.columns.size(); ++c) {
        const SheetColumn &column = sheet.columns.at(c);
        const auto col = static_cast<lxw_col_t>(c);
        // Each column's width divided by 5 becomes the sheet column width, and a titled column
        // gets its title in row 0.
        lxw_error written = worksheet_set_column(worksheet, col, col, column.width / 5, nullptr);
        if (written == LXW_NO_ERROR && !column.title.isEmpty())
            written = worksheet_write_string(worksheet, 0, col, column.title.toUtf8().constData(), nullptr);
        if (written != LXW_NO_ERROR)
            return fail(lxwProblem(written));
    }
    const int total = static_cast<int>(sheet.rows.size());
    for (int r = 0; r < total; ++r) {
        const QStringList &texts = sheet.rows.at(r);
        const auto row = static_cast<lxw_row_t>(r + 1);
        // Only as many cells are written as both the columns and this row's texts have; None
        // columns and empty texts leave the cell blank.
        for (int c = 0; c < sheet.columns.size() && c < texts.size(); ++c) {
            const QString &text = texts.at(c);
            if (sheet.columns.at(c).field == SheetField::None || text.isEmpty())
                continue;
            const auto col = static_cast<lxw_col_t>(c);
            bool isNumber = false;
            const qint64 number = text.toLongLong(&isNumber);
            // Employee numbers stay numbers, so the sheet sorts them as numbers.
            const lxw_error written = sheet.columns.at(c).field == SheetField::UserCode && isNumber
                ? worksheet_write_number(worksheet, row, col, static_cast<double>(number), nullptr)
                : worksheet_write_string(worksheet, row, col, text.toUtf8().constData(), nullptr);
            if (written != LXW_NO_ERROR)
                return fail(lxwProblem(written));
        }
        // progress gets the rows done and the total after each row, for example (1, 250) after the
        // first of 250 rows.
        if (progress)
            progress(r + 1, total);
    }
    // Closing is where libxlsxwriter writes the file, so a failure to create it is reported with
    // the target path rather than the partial one.
    if (const lxw_error closed = workbook_close(workbook); closed != LXW_NO_ERROR)
        return fail(closed == LXW_ERROR_CREATING_XLSX_FILE ? QStringLiteral("%1 cannot be written").arg(QDir::toNativeSeparators(path))
                                                           : lxwProblem(closed),
                    false);
    // Only this rename puts the finished workbook at path, which stays untouched until then; on
    // failure the errno text is added to the message and the partial file is removed.
    if (std::rename(partialName.constData(), QFile::encodeName(path).constData()) != 0)
        return fail(QStringLiteral("%1 cannot be written: %2").arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(errno))), false);
    return true;
}
