#pragma once

#include "reportmodel.h"

#include <QList>
#include <QPageLayout>

class QPainter;
class ReportPainter;

/**
 * A whole report split into pages once, so that any page can be painted on its own: the
 * preview paints only the pages it shows. Placing lines costs little next to painting
 * them, so even a report of thousands of pages is split at once.
 */
class ReportPages
{
public:
    ReportPages(const ReportDocument &doc, const QPageLayout &layout);

    int count() const { return static_cast<int>(m_pages.size()); }
    const QPageLayout &layout() const { return m_layout; }
    const ReportDocument &document() const { return m_doc; }
    // The first page that shows the line.
    int pageOfLine(int index) const;
    // Paints one page (its lines and footer) with a painter made for the layout.
    void paint(int page, ReportPainter &painter, const QString &printed) const;

private:
    const ReportDocument &m_doc;
    QPageLayout m_layout;
    QList<QList<int>> m_pages; // the lines of each page in slot order, repeated lines included
};
