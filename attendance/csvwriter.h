#pragma once

#include "reportmodel.h"

#include <QByteArray>
#include <QSaveFile>
#include <QString>
#include <QStringList>

class MemTable;

// Comma-separated text as RFC 4180 has it: a field holding a comma, a quote or a line
// break is quoted, quotes doubled; lines end with CR LF.
QString G_CsvLine(const QStringList &fields);
// Appends one line as UTF-8.
void G_AppendCsvLine(QByteArray &out, const QStringList &fields);
void G_AppendCsvLine(QByteArray &out, const ReportLine &line);
// The table with a header row of its field names; numbers in the general format.
QString G_TableToCsv(const MemTable &table);
// Writes the table as G_TableToCsv has it, a block at a time; false with *error on failure.
bool G_WriteTableCsv(const MemTable &table, const QString &path, QString *error = nullptr);
// Writes text as UTF-8; false with *error when the file cannot be written.
bool G_WriteTextFile(const QString &path, const QString &text, QString *error = nullptr);

/**
 * Writes a report as CSV while it is built (one line per printed line, cells in column
 * order). The file takes its name only when finish() succeeds; until then, and after a
 * failure or when the writer is dropped early, an existing file keeps its content.
 */
class CsvReportWriter : public ReportSink
{
public:
    explicit CsvReportWriter(const QString &path);
    bool begin(const ReportFrame &frame) override;
    bool line(const ReportLine &line) override;
    bool finish() override;
    QString errorString() const override { return m_error; }

private:
    bool flush();

    QSaveFile m_file;
    QByteArray m_buffer;
    QString m_error;
};
