/*
 * Maps report formats to file suffixes and file writers, and drives the output of reports.
 * G_ExportReport builds a report straight into a file writer in one pass, while G_WriteReportXlsx,
 * G_WriteReportPdf and G_ReportToCsv write a ReportDocument that is already held whole.
 * G_PaintReport feeds each line of a held document to a ReportPaginator, whose DevicePages target
 * paints the lines and each page's footer on a paged device such as a printer as pages fill.
 */
#include "reportwriters.h"

#include "csvwriter.h"
#include "pdfreportwriter.h"
#include "reportpaginator.h"
#include "reportpainter.h"
#include "xlsxreportwriter.h"

#include <QPagedPaintDevice>
#include <QPainter>

// The name is compared with each suffix without regard to case, so "PDF" and "pdf" both give
// ReportFormat::Pdf; a name matching no suffix gives no format.
std::optional<ReportFormat> G_FormatFromName(const QString &name)
{
    for (const ReportFormat format : {ReportFormat::Pdf, ReportFormat::Csv, ReportFormat::Xlsx}) {
        if (G_FormatSuffix(format).compare(name, Qt::CaseInsensitive) == 0)
            return format;
    }
    return std::nullopt;
}

QString G_FormatSuffix(ReportFormat format)
{
    switch (format) {
    case ReportFormat::Pdf:
        return QStringLiteral("pdf");
    case ReportFormat::Csv:
        return QStringLiteral("csv");
    case ReportFormat::Xlsx:
        return QStringLiteral("xlsx");
    }
    // Reached only for a value outside the three enumerators.
    return QString();
}

QString G_PrintedText(const QDateTime &at)
{
    // Seconds are included and hours use the 24-hour clock.
    return at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

std::unique_ptr<ReportSink> G_ReportFileWriter(ReportFormat format, const QString &path, const QDateTime &printedAt)
{
    switch (format) {
    case ReportFormat::Pdf:
        return std::make_unique<PdfReportWriter>(path, G_PrintedText(printedAt));
    case ReportFormat::Csv:
        return std::make_unique<CsvReportWriter>(path);
    case ReportFormat::Xlsx:
        return std::make_unique<XlsxReportWriter>(path);
    }
    return nullptr;
}

bool G_ExportReport(ReportLayout layout, const ReportTables &tables, const QDate &from, const QDate &to, const QString &formName,
                    ReportFormat format, const QString &path, const QDateTime &printedAt, const ReportProgress &progress, QString *error)
{
    const std::unique_ptr<ReportSink> writer = G_ReportFileWriter(format, path, printedAt);
    if (G_BuildReport(layout, tables, from, to, formName, *writer, progress))
        return true;
    // When error is null the failure is still returned, only without its text.
    if (error)
        *error = writer->errorString();
    return false;
}

QString G_ReportToCsv(const ReportDocument &doc)
{
    QByteArray text;
    for (int i = 0; i < doc.lineCount(); ++i)
        G_AppendCsvLine(text, doc.line(i));
    return QString::fromUtf8(text);
}

namespace {

// The writer is taken by rvalue reference so the temporaries of G_WriteReportXlsx and
// G_WriteReportPdf can be passed in; it lives until this call returns, so its errorString can
// still be read after a failed write.
bool writeDocument(const ReportDocument &doc, ReportSink &&writer, QString *error)
{
    if (doc.writeTo(writer))
        return true;
    if (error)
        *error = writer.errorString();
    return false;
}

// Paints each page on the device as its lines are placed.
class DevicePages : public ReportPaginator::Target
{
public:
    DevicePages(QPagedPaintDevice &device, QPainter &painter, ReportPainter &reportPainter, const QString &printed)
        : m_device(device)
        , m_painter(painter)
        , m_reportPainter(reportPainter)
        , m_printed(printed)
    {
    }
    // Page 0 is the device's first page, which exists once the painter is open; every later page
    // asks the device for a new page and hands its success or failure back to the paginator.
    bool startPage(int page) override { return page == 0 || m_device.newPage(); }
    bool place(const ReportLine &line, int, int slot) override
    {
        m_reportPainter.paintLine(line, slot);
        return true;
    }
    bool endPage(int page) override
    {
        // The paginator counts pages from 0, while footers count from 1.
        m_reportPainter.paintFooter(page + 1, m_printed);
        return true;
    }

private:
    QPagedPaintDevice &m_device;
    QPainter &m_painter;
    ReportPainter &m_reportPainter;
    QString m_printed;
};

} // namespace

bool G_WriteReportXlsx(const ReportDocument &doc, const QString &path, QString *error)
{
    return writeDocument(doc, XlsxReportWriter(path), error);
}

bool G_WriteReportPdf(const ReportDocument &doc, const QString &path, const QDateTime &printedAt, QString *error)
{
    return writeDocument(doc, PdfReportWriter(path, G_PrintedText(printedAt)), error);
}

int G_PaintReport(const ReportDocument &doc, QPagedPaintDevice &device, const QDateTime &printedAt, const ReportProgress &progress)
{
    QPainter painter(&device);
    const QPageLayout layout = device.pageLayout();
    ReportPainter reportPainter(doc.frame, layout, painter);
    DevicePages pages(device, painter, reportPainter, G_PrintedText(printedAt));
    ReportPaginator paginator(doc.frame, ReportPainter::slotsPerPage(layout), pages);
    // Starting at -1 makes the first computed percentage, even 0, always reach the callback.
    int shown = -1;
    for (int i = 0; i < doc.lineCount(); ++i) {
        paginator.add(doc.line(i), i);
        // The product is taken in 64 bits so a very large line count cannot overflow; e.g. the
        // 250th of 1000 lines gives 250 * 100 / 1000 = 25. With no lines the loop never runs, so
        // there is no division by zero.
        const int percent = static_cast<int>(static_cast<qint64>(i + 1) * 100 / doc.lineCount());
        // The callback is called only when the whole percentage changes, so at most 101 times
        // however long the report is.
        if (progress && percent != shown) {
            shown = percent;
            // Stopping returns before finish is called, leaving the pages painted so far on the
            // device.
            if (!progress(percent))
                return 0;
        }
    }
    paginator.finish();
    return paginator.pageCount();
}
