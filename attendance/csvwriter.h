#pragma once

#include <QString>
#include <QStringList>

class MemTable;

// Comma-separated text as RFC 4180 has it: a field holding a comma, a quote or a line
// break is quoted, quotes doubled; lines end with CR LF.
QString G_CsvLine(const QStringList &fields);
// The table with a header row of its field names; numbers in the general format.
QString G_TableToCsv(const MemTable &table);
// Writes text as UTF-8; false with *error when the file cannot be written.
bool G_WriteTextFile(const QString &path, const QString &text, QString *error = nullptr);
