// Comma-separated files as the report exports write them (RFC 4180, UTF-8).

#include "sheetformats.h"
#include "spreadsheetreader.h"

#include <QStringDecoder>

bool readCsvSheet(const QByteArray &bytes, SheetCells *cells, QString *error)
{
    // Decoding runs over the whole file at once, and any invalid UTF-8 sequence rejects the file
    // through hasError just below.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        *error = QStringLiteral("it is not UTF-8 text (save it as \"CSV UTF-8\")");
        return false;
    }
    QStringList row;
    QString field;
    bool quoted = false;     // inside a quoted field
    bool rowStarted = false; // the current line holds something, even an empty field
    qsizetype i = text.startsWith(QChar(0xFEFF)) ? 1 : 0;
    auto endRow = [&] {
        row.append(field);
        field.clear();
        cells->rows.append(row);
        row.clear();
        rowStarted = false;
    };
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c != QLatin1Char('"')) {
                field += c;
            } else if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                field += c;
                ++i;
            } else {
                quoted = false;
            }
            continue;
        }
        // A quote opens quoting only at the start of a field; anywhere else it is kept as text.
        if (c == QLatin1Char('"') && field.isEmpty()) {
            quoted = true;
            rowStarted = true;
        } else if (c == QLatin1Char(',')) {
            row.append(field);
            field.clear();
            rowStarted = true;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            endRow();
            // The limit is checked after each row is added, so reading stops once the row count
            // passes MaxSheetRows.
            if (cells->rows.size() > MaxSheetRows) {
                *error = QStringLiteral("it has more than %1 lines").arg(MaxSheetRows);
                return false;
            }
        } else {
            field += c;
            rowStarted = true;
        }
    }
    if (quoted) {
        *error = QStringLiteral("a quoted field is not closed (line %1)").arg(cells->rows.size() + 1);
        cells->rows.clear();
        return false;
    }
    // A last line without a line break is still added, while a break at the very end of the file
    // adds no extra empty row.
    if (rowStarted || !field.isEmpty())
        endRow();
    return true;
}
