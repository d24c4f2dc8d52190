#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One printed line of a report: a cell per column of the report's grid.
struct ReportLine
{
    enum Kind { Title, Subtitle, GroupHeader, BandHeads, ColumnHeads, Units, Detail, Totals, Blank };
    Kind kind = Detail;
    QStringList cells;
    bool pageBreakBefore = false; // a new employee starts on a new page
};

/**
 * A laid-out report: its lines in print order over a grid of columns. The same model is
 * painted on pages (preview, print, PDF) and written as CSV and XLSX.
 */
struct ReportDocument
{
    QString name;                 // frprt1, ...: the language section is form + "_" + name
    QList<int> columnWidths;      // relative widths of the grid's columns
    QList<int> numericColumns;    // right-aligned columns
    QList<ReportLine> lines;
    bool repeatHeadsOnEachPage = false;
    ReportLine pageHeads;         // the column heads a page repeats, when asked to

    int columnCount() const { return static_cast<int>(columnWidths.size()); }
    void add(ReportLine::Kind kind, const QStringList &cells, bool pageBreakBefore = false)
    {
        lines.append({kind, cells, pageBreakBefore});
    }
};
