#pragma once

// The readers behind readSpreadsheet, one per kind of file.

#include "sheetcells.h"

#include <QByteArray>
#include <QString>

bool readXlsxSheet(const QString &path, SheetCells *cells, QString *error);
bool readXlsSheet(const QString &path, SheetCells *cells, QString *error);
bool readCsvSheet(const QByteArray &bytes, SheetCells *cells, QString *error);
