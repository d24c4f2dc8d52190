/*
 * Streams a report into a PDF through a QSaveFile. begin() opens the file and builds the PDF
 * writer, the painter, a ReportPainter and a ReportPaginator that calls back into this object as
 * its Target. Each line() feeds the paginator with a running index, and the paginator drives
 * startPage, place and endPage. finish() flushes the paginator, ends the painter and commits, so
 * the path is written only on success. Each failure leaves its message for errorString().
 */
#include "pdfreportwriter.h"

#include "reportpainter.h"

#include <QPainter>
#include <QPdfWriter>

PdfReportWriter::PdfReportWriter(const QString &path, const QString &printed)
    : m_file(path)
    , m_printed(printed)
{
}

PdfReportWriter::~PdfReportWriter()
{
    // Dropped before finish(): the painter ends, the partial file is discarded.
    if (m_painter && m_painter->isActive())
        m_painter->end();
}

bool PdfReportWriter::begin(const ReportFrame &frame)
{
    if (!m_file.open(QIODevice::WriteOnly)) {
        m_error = m_file.errorString();
        return false;
    }
    const QPageLayout layout = ReportPainter::pageLayoutFor(frame);
    m_writer = std::make_unique<QPdfWriter>(&m_file);
    m_writer->setPageLayout(layout);
    m_writer->setResolution(300);
    m_writer->setTitle(frame.title);
    m_writer->setCreator(QStringLiteral("Punchbook"));
    m_painter = std::make_unique<QPainter>();
    if (!m_painter->begin(m_writer.get())) {
        m_error = QStringLiteral("cannot paint on %1").arg(m_file.fileName());
        return false;
    }
    m_reportPainter = std::make_unique<ReportPainter>(frame, layout, *m_painter);
    // The paginator reaches startPage, place and endPage through the private Target base.
    Target &pages = *this;
    m_paginator = std::make_unique<ReportPaginator>(frame, ReportPainter::slotsPerPage(layout), pages);
    return true;
}

bool PdfReportWriter::line(const ReportLine &line)
{
    return m_paginator->add(line, m_lines++);
}

bool PdfReportWriter::finish()
{
    if (!m_paginator->finish())
        return false;
    m_painter->end();
    if (!m_file.commit()) {
        m_error = m_file.errorString();
        return false;
    }
    return true;
}

bool PdfReportWriter::startPage(int page)
{
    // Page 0 is the page the painter opened in begin(); only later pages need newPage().
    if (page > 0 && !m_writer->newPage()) {
        m_error = m_file.errorString();
        return false;
    }
    return true;
}

bool PdfReportWriter::place(const ReportLine &line, int, int slot)
{
    m_reportPainter->paintLine(line, slot);
    return true;
}

bool PdfReportWriter::endPage(int page)
{
    m_reportPainter->paintFooter(page + 1, m_printed);
    // A full disk shows here rather than only at the end.
    if (m_file.error() != QFileDevice::NoError) {
        m_error = m_file.errorString();
        return false;
    }
    return true;
}
