#pragma once

#include "sheetcells.h"

#include <QString>

// The largest sheet that is read: the rows and columns of a modern workbook.
inline constexpr int MaxSheetRows = 1048576;
inline constexpr int MaxSheetColumns = 16384;

/**
 * Reads the first worksheet of a workbook (.xlsx, or the older .xls) or a comma-separated
 * file (.csv, as the report exports write it: UTF-8, fields with a comma, a quote or a
 * line break quoted). The kind is told by the file's first bytes, so a workbook saved
 * under the other extension is still read. False with *error (a short reason for the
 * operator) when the file cannot be read.
 */
bool readSpreadsheet(const QString &path, SheetCells *cells, QString *error);

// The text a spreadsheet shows for a number in its general format: "12" for 12.0,
// "0.5" for 0.5; a text that is no number stays as it is.
QString sheetNumberText(const QString &value);
QString sheetNumberText(double number);
