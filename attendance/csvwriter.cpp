/*
 * Writes comma-separated text. A field is quoted only when it holds a comma, quote or line break,
 * lines end in CR LF, and text is built as UTF-8 bytes. Whole tables and the line-by-line
 * CsvReportWriter both write through QSaveFile in blocks of about 256 KiB, so memory stays near
 * one block and the target file is replaced only on commit.
 */
#include "csvwriter.h"

#include "memtable.h"

namespace {

// Size after which buffered bytes go to the file; a block may exceed it by one line.
constexpr qsizetype BlockSize = 256 * 1024;

bool needsQuotes(const QString &field)
{
    for (const QChar c : field) {
        if (c == QLatin1Char(',') || c == QLatin1Char('"') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            return true;
    }
    return false;
}

void appendField(QByteArray &out, const QString &field)
{
    if (!needsQuotes(field)) {
        out += field.toUtf8();
        return;
    }
    out += '"';
    // Quotes are doubled inside a quoted field: a"b is written as "a""b".
    out += QString(field).replace(QLatin1String("\""), QLatin1String("\"\"")).toUtf8();
    out += '"';
}

} // namespace

QString G_CsvLine(const QStringList &fields)
{
    QByteArray line;
    G_AppendCsvLine(line, fields);
    return QString::fromUtf8(line);
}

void G_AppendCsvLine(QByteArray &out, const QStringList &fields)
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += ',';
        appendField(out, fields.at(i));
    }
    out += "\r\n";
}

void G_AppendCsvLine(QByteArray &out, const ReportLine &line)
{
    for (qsizetype i = 0; i < line.cells.size(); ++i) {
        if (i > 0)
            out += ',';
        const ReportCell &cell = line.cells.at(i);
        // Numbers go unquoted in the general format; an empty text cell leaves nothing between the
        // commas.
        if (cell.isNumber)
            out += MemTable::generalNumber(cell.number).toLatin1();
        else if (!cell.text.isEmpty())
            appendField(out, cell.text);
    }
    out += "\r\n";
}

namespace {

void appendRow(QByteArray &out, const MemTable &table, int row)
{
    QStringList fields;
    for (int field = 0; field < table.fieldCount(); ++field)
        fields << table.text(row, field);
    G_AppendCsvLine(out, fields);
}

} // namespace

QString G_TableToCsv(const MemTable &table)
{
    QByteArray text;
    // Header row of field names first, then one line per row with every field as text.
    G_AppendCsvLine(text, table.fields());
    for (int row = 0; row < table.rowCount(); ++row)
        appendRow(text, table, row);
    return QString::fromUtf8(text);
}

bool G_WriteTableCsv(const MemTable &table, const QString &path, QString *error)
{
    QSaveFile file(path);
    QByteArray block;
    bool ok = file.open(QIODevice::WriteOnly);
    if (ok)
        G_AppendCsvLine(block, table.fields());
    for (int row = 0; ok && row < table.rowCount(); ++row) {
        appendRow(block, table, row);
        if (block.size() >= BlockSize) {
            // A short write ends the loop, so no further rows are formatted.
            ok = file.write(block) == block.size();
            block.resize(0);
        }
    }
    // The tail is written and committed only when every earlier step succeeded; without commit,
    // QSaveFile drops its temporary file and the old file stays.
    ok = ok && file.write(block) == block.size() && file.commit();
    if (!ok && error)
        *error = file.errorString();
    return ok;
}

bool G_WriteTextFile(const QString &path, const QString &text, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    file.write(text.toUtf8());
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

CsvReportWriter::CsvReportWriter(const QString &path)
    : m_file(path)
{
}

bool CsvReportWriter::begin(const ReportFrame &)
{
    if (!m_file.open(QIODevice::WriteOnly)) {
        m_error = m_file.errorString();
        return false;
    }
    // A little above one block, so the line that crosses the threshold rarely reallocates.
    m_buffer.reserve(BlockSize + 4096);
    return true;
}

bool CsvReportWriter::line(const ReportLine &line)
{
    G_AppendCsvLine(m_buffer, line);
    // Flushes once the buffer reaches a block; a failed flush makes line() return false with the
    // error set.
    return m_buffer.size() < BlockSize || flush();
}

bool CsvReportWriter::flush()
{
    if (m_file.write(m_buffer) != m_buffer.size()) {
        m_error = m_file.errorString();
        return false;
    }
    m_buffer.resize(0); // keeps the block's memory
    return true;
}

bool CsvReportWriter::finish()
{
    // The rest of the buffer is written before commit, which is what gives the file its name.
    if (!flush())
        return false;
    if (!m_file.commit()) {
        m_error = m_file.errorString();
        return false;
    }
    return true;
}
