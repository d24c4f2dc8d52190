// The first worksheet of an older .xls workbook, read with FreeXL.

#include "sheetformats.h"
#include "spreadsheetreader.h"

#include <freexl.h>

#include <QFile>

namespace {

// Closes the workbook however the reading ends (FreeXL wants a close even after a failed open).
class XlsHandle
{
public:
    // Closes only when freexl_open has set a handle. Because the handle is closed whenever it was
    // set, a handle set by a failed open is closed too.
    ~XlsHandle()
    {
        if (handle)
            freexl_close(handle);
    }
    const void *handle = nullptr;
};

// Turns a FreeXL result code into a reason for the operator. Codes without a text of their own get
// the general reason with the code number.
QString problem(int code)
{
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        return QStringLiteral("the file cannot be opened");
    case FREEXL_INSUFFICIENT_MEMORY:
        return QStringLiteral("there is not enough memory to read it");
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        return QStringLiteral("it holds no workbook");
    case FREEXL_UNSUPPORTED_CHARSET:
    case FREEXL_INVALID_CHARACTER:
        return QStringLiteral("its texts are in a character set that cannot be read");
    default:
        return QStringLiteral("it is not a workbook that can be read (the file is damaged or cut short; code %1)").arg(code);
    }
}

} // namespace

bool readXlsSheet(const QString &path, SheetCells *cells, QString *error)
{
    XlsHandle xls;
    const QByteArray name = QFile::encodeName(path);
    // From here the handle belongs to xls, so each early return closes the workbook.
    if (const int opened = freexl_open(name.constData(), &xls.handle); opened != FREEXL_OK)
        return (*error = problem(opened), false);
    unsigned int info = 0;
    if (freexl_get_info(xls.handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
        return (*error = QStringLiteral("it is protected by a password"), false);
    // info is reused for the worksheet count; a failed query or a count of zero refuses the file.
    if (freexl_get_info(xls.handle, FREEXL_BIFF_SHEET_COUNT, &info) != FREEXL_OK || info == 0)
        return (*error = QStringLiteral("it holds no worksheet"), false);
    unsigned int rows = 0;
    unsigned short columns = 0;
    // Worksheet index 0 is the first worksheet.
    if (const int selected = freexl_select_active_worksheet(xls.handle, 0); selected != FREEXL_OK)
        return (*error = problem(selected), false);
    if (const int measured = freexl_worksheet_dimensions(xls.handle, &rows, &columns); measured != FREEXL_OK)
        return (*error = problem(measured), false);
    // Every position within the dimensions is visited; cells left unset read as empty through
    // SheetCells.
    for (unsigned int row = 0; row < rows; ++row) {
        for (unsigned short column = 0; column < columns; ++column) {
            FreeXL_CellValue value;
            // A single unreadable cell discards the rows read so far, so the caller never gets
            // part of a sheet.
            if (const int read = freexl_get_cell_value(xls.handle, row, column, &value); read != FREEXL_OK) {
                cells->rows.clear();
                return (*error = problem(read), false);
            }
            QString text;
            switch (value.type) {
            // Integers are written as they are; doubles go through sheetNumberText, so 12.0
            // becomes "12".
            case FREEXL_CELL_INT:
                text = QString::number(value.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                text = sheetNumberText(value.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            // Dates and times arrive from FreeXL as text and are kept as given.
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                text = QString::fromUtf8(value.value.text_value);
                break;
            // Any other type, such as an empty cell, leaves the text empty.
            default:
                break;
            }
            // Only non-empty texts are stored, so trailing empty cells do not lengthen a row.
            if (!text.isEmpty())
                cells->set(static_cast<int>(row), column, text);
        }
    }
    return true;
}
