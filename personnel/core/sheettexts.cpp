/*
 * Keeps each sheet text's key with its English default, and looks the text up in the language
 * file's EmployeeSheets section by that key.
 */
#include "sheettexts.h"

#include "language.h"

const QList<QPair<QString, QString>> &sheetTextDefaults()
{
    // In the order of SheetText.
    static const QList<QPair<QString, QString>> texts = {
        {QStringLiteral("ExportFilter"), QStringLiteral("Excel workbook (*.xlsx)")},
        {QStringLiteral("ImportFilter"), QStringLiteral("Spreadsheets (*.xlsx *.xls *.csv)")},
        {QStringLiteral("Unreadable"), QStringLiteral("%1 cannot be read: %2")},
        {QStringLiteral("TerminalFailed"), QStringLiteral("%1:%2 (%3)")},
    };
    return texts;
}

QString sheetText(SheetText text)
{
    // The enum value indexes the list, so the list must stay in SheetText's order; a new text
    // needs its entry at the matching place.
    const auto &[key, english] = sheetTextDefaults().at(static_cast<int>(text));
    return G_ReadLngString(SheetTextSection, key, english);
}
