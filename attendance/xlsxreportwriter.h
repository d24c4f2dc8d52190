#pragma once

#include "reportmodel.h"

#include <QString>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

/**
 * Writes a report as an .xlsx workbook while it is built: the report's grid on one
 * worksheet, figures as numbers. A report longer than a worksheet holds (1,048,576 rows)
 * goes on over further worksheets, each starting with an employee where possible. Rows
 * leave memory as soon as the next one starts. The workbook is assembled beside the file
 * and takes its name only when finish() succeeds.
 */
class XlsxReportWriter : public ReportSink
{
public:
    explicit XlsxReportWriter(const QString &path);
    ~XlsxReportWriter() override;
    bool begin(const ReportFrame &frame) override;
    bool line(const ReportLine &line) override;
    bool finish() override;
    QString errorString() const override { return m_error; }

    // Rows of a worksheet after which the next employee starts a new one, and the rows a
    // worksheet holds at most (tests lower both).
    void setSheetRows(quint32 rows, quint32 most);

private:
    bool addSheet();

    QString m_path;
    QString m_partPath;
    QByteArray m_tmpDir;
    QString m_error;
    lxw_workbook *m_workbook = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    lxw_format *m_bold = nullptr;
    lxw_format *m_title = nullptr;
    ReportFrame m_frame;
    quint32 m_row = 0;
    quint32 m_sheetRows = 1040000;
    quint32 m_sheetMost = 1048576;
    int m_sheets = 0;
};
