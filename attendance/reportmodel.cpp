/*
 * Stores a laid-out report compactly as a ReportSink and reads it back line by line. Each received
 * line becomes a small record plus exactly columnCount() cell ids: texts are interned in a pool,
 * figures are kept once per distinct bit pattern, and the top bit of an id tells the two apart.
 * begin() must come before line(), since the column count comes from the frame it stores;
 * writeTo() replays the stored lines into another sink.
 */
#include "reportmodel.h"

#include "memtable.h"

#include <cstring>

namespace {

// Marks an id as an index into m_figures rather than a text id, so figure indexes must stay below
// this bit.
constexpr quint32 FigureBit = 0x80000000u;

// Figures are keyed by their exact bits, so 0.0 and -0.0 get separate entries.
quint64 bitsOf(double value)
{
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

} // namespace

QString ReportCell::toText() const
{
    return isNumber ? MemTable::generalNumber(number) : text;
}

QStringList ReportLine::texts() const
{
    QStringList result;
    for (const ReportCell &cell : cells)
        result << cell.toText();
    return result;
}

bool ReportDocument::begin(const ReportFrame &f)
{
    frame = f;
    m_lines.clear();
    m_cells.clear();
    m_figures.clear();
    m_figureIds.clear();
    m_texts.clear();
    return true;
}

bool ReportDocument::line(const ReportLine &line)
{
    m_lines.append({static_cast<quint8>(line.kind), line.pageBreakBefore, line.flowing});
    const int columns = columnCount();
    for (int c = 0; c < columns; ++c) {
        // Short lines are padded with text id 0 and long lines are cut to the grid, so every line
        // holds exactly columnCount() ids.
        if (c >= line.cells.size()) {
            m_cells.append(0);
            continue;
        }
        const ReportCell &cell = line.cells.at(c);
        if (!cell.isNumber) {
            m_cells.append(m_texts.intern(cell.text));
            continue;
        }
        const quint64 bits = bitsOf(cell.number);
        auto known = m_figureIds.constFind(bits);
        if (known == m_figureIds.constEnd()) {
            known = m_figureIds.insert(bits, static_cast<quint32>(m_figures.size()));
            m_figures.append(cell.number);
        }
        // For example, the third distinct figure gets index 2 and is stored as 0x80000002.
        m_cells.append(*known | FigureBit);
    }
    return true;
}

ReportLine ReportDocument::line(int index) const
{
    const StoredLine &stored = m_lines.at(index);
    ReportLine result;
    result.kind = static_cast<ReportLine::Kind>(stored.kind);
    result.pageBreakBefore = stored.pageBreakBefore;
    result.flowing = stored.flowing;
    const int columns = columnCount();
    result.cells.reserve(columns);
    const qsizetype first = static_cast<qsizetype>(index) * columns;
    for (int c = 0; c < columns; ++c) {
        const quint32 id = m_cells.at(first + c);
        if (id & FigureBit)
            result.cells.append(ReportCell::figure(m_figures.at(id & ~FigureBit)));
        else
            result.cells.append({m_texts.text(id), 0, false});
    }
    return result;
}

bool ReportDocument::writeTo(ReportSink &sink, const ReportProgress &progress) const
{
    if (!sink.begin(frame))
        return false;
    const int count = lineCount();
    int shown = -1;
    for (int i = 0; i < count; ++i) {
        if (!sink.line(line(i)))
            return false;
        // Percent counts the lines written: with 400 lines, the fourth gives 1. The callback runs
        // only when the whole percent changes, so its calls are bounded by the distinct percents.
        const int percent = static_cast<int>(static_cast<qint64>(i + 1) * 100 / count);
        if (progress && percent != shown) {
            shown = percent;
            if (!progress(percent))
                return false;
        }
    }
    return sink.finish();
}
