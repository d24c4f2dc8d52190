/*
 * Splits a stored report into pages once, recording for each page the line indexes it shows, and
 * then paints any single page from that record. The constructor feeds every line's kind and break
 * flag through a ReportPaginator whose target, PageTable, only appends indexes, so a repeated
 * header line appears in several pages' lists. paint() fetches each listed line from the document
 * and advances the slot by the paginator's own line heights, matching the places chosen at
 * construction.
 */
#include "reportpages.h"

#include "reportpaginator.h"
#include "reportpainter.h"

#include <algorithm>

namespace {

class PageTable : public ReportPaginator::Target
{
public:
    explicit PageTable(QList<QList<int>> &pages)
        : m_pages(pages)
    {
    }
    bool startPage(int) override
    {
        m_pages.append(QList<int>());
        return true;
    }
    bool place(const ReportLine &, int index, int) override
    {
        m_pages.last().append(index);
        return true;
    }
    bool endPage(int) override { return true; }

private:
    QList<QList<int>> &m_pages;
};

} // namespace

ReportPages::ReportPages(const ReportDocument &doc, const QPageLayout &layout)
    : m_doc(doc)
    , m_layout(layout)
{
    PageTable table(m_pages);
    ReportPaginator paginator(doc.frame, ReportPainter::slotsPerPage(layout), table);
    // Places depend on the kinds of lines only, so their cells are left out here.
    ReportLine shape;
    for (int i = 0; i < doc.lineCount(); ++i) {
        shape.kind = doc.kindOf(i);
        shape.pageBreakBefore = doc.breaksBefore(i);
        paginator.add(shape, i);
    }
    paginator.finish();
}

int ReportPages::pageOfLine(int index) const
{
    // Lines keep their order across pages; only repeated lines come from before.
    for (int page = 0; page < count(); ++page) {
        const QList<int> &lines = m_pages.at(page);
        // A page's own lines come after its repeats and in rising order, so its last index is its
        // highest; the first page whose last index reaches the line shows it first.
        if (!lines.isEmpty() && lines.last() >= index)
            return page;
    }
    // An index beyond the last line falls on the last page.
    return count() - 1;
}

void ReportPages::paint(int page, ReportPainter &painter, const QString &printed) const
{
    int slot = 0;
    for (int index : m_pages.at(page)) {
        const ReportLine line = m_doc.line(index);
        painter.paintLine(line, slot);
        // A title takes two slots, so the line after it starts two slots lower.
        slot += ReportPaginator::slotsOf(line);
    }
    painter.paintFooter(page + 1, printed);
}
