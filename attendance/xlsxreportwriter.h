#pragma once

#include "reportmodel.h"

#include <QString>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

/**
 * Writes a report as an .xlsx workbook while it is built: one worksheet, the report's
 * grid, figures as numbers. Rows leave memory as soon as the next one starts. The
 * workbook is assembled beside the file and takes its name only when finish() succeeds.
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

private:
    QString m_path;
    QString m_partPath;
    QByteArray m_tmpDir;
    QString m_error;
    lxw_workbook *m_workbook = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    lxw_format *m_bold = nullptr;
    lxw_format *m_title = nullptr;
    quint32 m_row = 0;
};
