#pragma once

#include <QString>

class QPagedPaintDevice;
struct ReportDocument;

// The report as CSV: one line per printed line, cells in column order.
QString G_ReportToCsv(const ReportDocument &doc);

// The report as an .xlsx workbook (one worksheet, the same grid). False with *error when
// the file cannot be written.
bool G_WriteReportXlsx(const ReportDocument &doc, const QString &path, QString *error = nullptr);

// Paints the report on pages (a new page per employee where the layout groups by
// employee), with the print date and time and the page number in each page's footer.
// Returns the number of pages.
int G_PaintReport(const ReportDocument &doc, QPagedPaintDevice &device);

// The report as a PDF file.
bool G_WriteReportPdf(const ReportDocument &doc, const QString &path, QString *error = nullptr);
