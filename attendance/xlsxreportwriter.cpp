/*
 * Streams report lines into an .xlsx workbook through libxlsxwriter. begin() reserves a hidden
 * temporary file beside the target and opens the workbook on it, line() writes one row at a time
 * and rolls over to a new worksheet when one fills, and finish() closes the workbook and renames
 * it over the target. Each failure leaves its text for errorString() and removes the temporary
 * file.
 */
#include "xlsxreportwriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>

XlsxReportWriter::XlsxReportWriter(const QString &path)
    : m_path(path)
{
}

XlsxReportWriter::~XlsxReportWriter()
{
    // Dropped before finish(): the partial workbook goes, the file keeps its content.
    if (m_workbook) {
        workbook_close(m_workbook);
        QFile::remove(m_partPath);
    }
}

bool XlsxReportWriter::begin(const ReportFrame &frame)
{
    const QFileInfo target(m_path);
    // The leading dot and the XXXXXX suffix give a unique hidden name in the target's own folder,
    // so the final rename stays on one file system.
    QTemporaryFile part(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    // Only the name is wanted: the file is kept after close so libxlsxwriter can open that path
    // itself.
    part.setAutoRemove(false);
    if (!part.open()) {
        m_error = QStringLiteral("cannot write in %1: %2").arg(target.absolutePath(), part.errorString());
        return false;
    }
    m_partPath = part.fileName();
    part.close();
    // Rows wait in a temporary file of their own until the workbook is assembled.
    m_tmpDir = QFile::encodeName(QDir::tempPath());
    // The first option turns on libxlsxwriter's constant-memory mode, in which rows must be
    // written in increasing order.
    lxw_workbook_options options = {LXW_TRUE, m_tmpDir.data(), LXW_FALSE};
    const QByteArray file = QFile::encodeName(m_partPath);
    m_workbook = workbook_new_opt(file.constData(), &options);
    if (!m_workbook) {
        m_error = QStringLiteral("cannot create %1").arg(m_path);
        QFile::remove(m_partPath);
        return false;
    }
    m_frame = frame;
    m_bold = workbook_add_format(m_workbook);
    format_set_bold(m_bold);
    m_title = workbook_add_format(m_workbook);
    format_set_bold(m_title);
    format_set_font_size(m_title, 14);
    return addSheet();
}

void XlsxReportWriter::setSheetRows(quint32 rows, quint32 most)
{
    // The hard limit is capped at the library's row maximum, and the soft limit at the hard one.
    // For example, (2000000, 2000000) gives 1048576 for both.
    m_sheetMost = std::min<quint32>(most, LXW_ROW_MAX);
    m_sheetRows = std::min(rows, m_sheetMost);
}

bool XlsxReportWriter::addSheet()
{
    // The first worksheet is named Report, the next Report 2, then Report 3, and so on.
    ++m_sheets;
    const QByteArray name = m_sheets == 1 ? QByteArray("Report") : QByteArray("Report ") + QByteArray::number(m_sheets);
    m_sheet = workbook_add_worksheet(m_workbook, name.constData());
    if (!m_sheet) {
        m_error = QStringLiteral("cannot add a worksheet to %1").arg(m_path);
        return false;
    }
    for (int c = 0; c < m_frame.columnCount(); ++c)
        worksheet_set_column(m_sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), 6.0 * m_frame.columnWidths.at(c), nullptr);
    m_row = 0;
    return true;
}

bool XlsxReportWriter::line(const ReportLine &line)
{
    // A worksheet ends at an employee's start once it is nearly full, or when it is full.
    if ((m_row >= m_sheetRows && line.pageBreakBefore) || m_row >= m_sheetMost) {
        if (!addSheet())
            return false;
    }
    // Titles get bold 14-point text, detail and subtitle lines plain text, and every other kind
    // plain bold.
    lxw_format *format = line.kind == ReportLine::Title ? m_title
        : (line.kind == ReportLine::Detail || line.kind == ReportLine::Subtitle) ? nullptr
                                                                                 : m_bold;
    for (int c = 0; c < line.cells.size(); ++c) {
        const ReportCell &cell = line.cells.at(c);
        lxw_error result = LXW_NO_ERROR;
        // Figures stay numbers, so a spreadsheet can add them up.
        if (cell.isNumber)
            result = worksheet_write_number(m_sheet, m_row, static_cast<lxw_col_t>(c), cell.number, format);
        else if (!cell.text.isEmpty())
            result = worksheet_write_string(m_sheet, m_row, static_cast<lxw_col_t>(c), cell.text.toUtf8().constData(), format);
        if (result != LXW_NO_ERROR) {
            m_error = QString::fromUtf8(lxw_strerror(result));
            return false;
        }
    }
    ++m_row;
    return true;
}

bool XlsxReportWriter::finish()
{
    const lxw_error result = workbook_close(m_workbook);
    // Cleared even when closing fails, so the destructor never closes the workbook a second time.
    m_workbook = nullptr;
    if (result != LXW_NO_ERROR) {
        m_error = QString::fromUtf8(lxw_strerror(result));
        QFile::remove(m_partPath);
        return false;
    }
    // rename() replaces the old file in one step.
    if (std::rename(QFile::encodeName(m_partPath).constData(), QFile::encodeName(m_path).constData()) != 0) {
        // On failure the target file keeps whatever content it had.
        m_error = QStringLiteral("cannot write %1").arg(m_path);
        QFile::remove(m_partPath);
        return false;
    }
    return true;
}
