#pragma once

#include "reportlayouts.h"
#include "reportmodel.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

class QPagedPaintDevice;

enum class ReportFormat { Pdf, Csv, Xlsx };

std::optional<ReportFormat> G_FormatFromName(const QString &name); // "pdf", "csv", "xlsx"
QString G_FormatSuffix(ReportFormat format);

// The date and time page footers show for a print time.
QString G_PrintedText(const QDateTime &at);

// A writer that puts a report into a file of the format while it is built; the file takes
// its name only when the report is complete.
std::unique_ptr<ReportSink> G_ReportFileWriter(ReportFormat format, const QString &path, const QDateTime &printedAt);

// Lays one layout of a run out into a file, in one pass. False with *error when the file
// cannot be written; false with an empty *error when `progress` asked to stop.
bool G_ExportReport(ReportLayout layout, const ReportTables &tables, const QDate &from, const QDate &to, const QString &formName,
                    ReportFormat format, const QString &path, const QDateTime &printedAt, const ReportProgress &progress = {},
                    QString *error = nullptr);

// A report kept whole, written out.
QString G_ReportToCsv(const ReportDocument &doc);
bool G_WriteReportXlsx(const ReportDocument &doc, const QString &path, QString *error = nullptr);
bool G_WriteReportPdf(const ReportDocument &doc, const QString &path, const QDateTime &printedAt, QString *error = nullptr);

// Paints the report on the pages of a device with its own page layout (a printer), with
// the print date and time and the page number in each page's footer. Returns the number
// of pages, or 0 when `progress` asked to stop.
int G_PaintReport(const ReportDocument &doc, QPagedPaintDevice &device, const QDateTime &printedAt, const ReportProgress &progress = {});
