#pragma once

#include "textpool.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// One cell of a printed line: a text, or a figure that prints in the general number format.
struct ReportCell
{
    QString text;
    double number = 0;
    bool isNumber = false;

    static ReportCell figure(double value) { return {QString(), value, true}; }
    // As it prints (and as CSV has it).
    QString toText() const;
    bool isEmpty() const { return !isNumber && text.isEmpty(); }
};

// One printed line of a report: a cell per column of the report's grid.
struct ReportLine
{
    enum Kind { Title, Subtitle, GroupHeader, BandHeads, ColumnHeads, Units, Detail, Totals, Blank };
    Kind kind = Detail;
    bool pageBreakBefore = false; // a new employee starts on a new page
    // Label and value pairs rather than columns: on a page each text follows the one
    // before it when its column is too narrow (employee headers always flow).
    bool flowing = false;
    QList<ReportCell> cells;

    QString text(int column) const { return column < cells.size() ? cells.at(column).toText() : QString(); }
    QStringList texts() const;
    // Heads are kept on a page together with the line that follows them.
    bool isHead() const { return kind <= Units; }
    bool flows() const { return flowing || kind == GroupHeader || kind == BandHeads; }
};

// What a writer needs to know about a report before its first line.
struct ReportFrame
{
    QString name;                 // frprt1, ...: the language section is form + "_" + name
    QString title;                // the window and document title
    QList<int> columnWidths;      // relative widths of the grid's columns
    QList<int> numericColumns;    // right-aligned columns
    // A page that continues an employee repeats the employee's header; otherwise (the
    // general report) a page repeats only the column heads and their units.
    bool groupsByEmployee = true;

    int columnCount() const { return static_cast<int>(columnWidths.size()); }
    bool isNumeric(int column) const { return numericColumns.contains(column); }
};

/**
 * Receives a report line by line as a layout builds it, so that no writer needs the whole
 * report in memory. begin() comes first, finish() last unless a call failed.
 */
class ReportSink
{
public:
    virtual ~ReportSink() = default;
    virtual bool begin(const ReportFrame &frame) = 0;
    virtual bool line(const ReportLine &line) = 0;
    virtual bool finish() = 0;
    // Why the last call failed.
    virtual QString errorString() const { return QString(); }
};

// Percent of the report built; returns false to stop the work.
using ReportProgress = std::function<bool(int percent)>;

/**
 * A whole laid-out report, kept compactly (each distinct text once): what the preview
 * pages through and what tests read. Writers that only pass once take the lines as they
 * are built instead (ReportSink).
 */
class ReportDocument : public ReportSink
{
public:
    ReportFrame frame;

    int lineCount() const { return static_cast<int>(m_lines.size()); }
    ReportLine line(int index) const;
    ReportLine::Kind kindOf(int index) const { return static_cast<ReportLine::Kind>(m_lines.at(index).kind); }
    bool breaksBefore(int index) const { return m_lines.at(index).pageBreakBefore; }
    int columnCount() const { return frame.columnCount(); }

    // Replays the lines into another sink (begin and finish included).
    bool writeTo(ReportSink &sink, const ReportProgress &progress = {}) const;

    bool begin(const ReportFrame &f) override;
    bool line(const ReportLine &line) override;
    bool finish() override { return true; }

private:
    struct StoredLine
    {
        quint8 kind;
        bool pageBreakBefore;
        bool flowing;
    };
    QList<StoredLine> m_lines;
    QList<quint32> m_cells;   // columnCount() per line: a text id, or a figure with the top bit set
    QList<double> m_figures;
    QHash<quint64, quint32> m_figureIds;
    TextPool m_texts;
};
