#pragma once

#include "reportmodel.h"
#include "reportpaginator.h"

#include <QSaveFile>
#include <QString>

#include <memory>

class QPainter;
class QPdfWriter;
class ReportPainter;

/**
 * Writes a report as a PDF file while it is built: each page is painted as soon as its
 * lines are placed. The file takes its name only when finish() succeeds.
 */
class PdfReportWriter : public ReportSink, private ReportPaginator::Target
{
public:
    // `printed` is the date and time each page footer shows.
    PdfReportWriter(const QString &path, const QString &printed);
    ~PdfReportWriter() override;
    bool begin(const ReportFrame &frame) override;
    bool line(const ReportLine &line) override;
    bool finish() override;
    QString errorString() const override { return m_error; }
    int pageCount() const { return m_paginator ? m_paginator->pageCount() : 0; }

private:
    bool startPage(int page) override;
    bool place(const ReportLine &line, int index, int slot) override;
    bool endPage(int page) override;

    QSaveFile m_file;
    QString m_printed;
    QString m_error;
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<QPainter> m_painter;
    std::unique_ptr<ReportPainter> m_reportPainter;
    std::unique_ptr<ReportPaginator> m_paginator;
    int m_lines = 0;
};
