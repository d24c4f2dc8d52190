/*
 * Decides page breaks in one pass as lines arrive. add() holds head lines in m_pending and, on the
 * first non-head line, places them with it as one unit, so heads are not left at the foot of a
 * page; finish() places heads still held. placeUnit() starts a page before a unit on the first
 * page, on a forced break, or when the unit does not fit, and newPage() then repeats the
 * remembered employee header and column heads on a continuing page. remember() keeps those blocks
 * current as each line is placed.
 */
#include "reportpaginator.h"

#include <algorithm>

ReportPaginator::ReportPaginator(const ReportFrame &frame, int slotsPerPage, Target &target)
    : m_frame(frame)
    , m_slots(std::max(slotsPerPage, 4))
    , m_target(target)
{
}

bool ReportPaginator::add(const ReportLine &line, int index)
{
    m_pending.append({line, index});
    if (line.isHead())
        return true;
    return placeUnit();
}

bool ReportPaginator::finish()
{
    if (!m_pending.isEmpty() && !placeUnit())
        return false;
    // With no lines at all, page 0 is started here so that there is one empty page to end.
    if (m_page < 0 && !m_target.startPage(++m_page))
        return false;
    return m_target.endPage(m_page);
}

bool ReportPaginator::placeUnit()
{
    const QList<Held> unit = std::exchange(m_pending, {});
    int height = 0;
    for (const Held &held : unit)
        height += slotsOf(held.line);
    // The unit is never empty: add() appends before calling, and finish() calls only with lines
    // held.
    const ReportLine &first = unit.first().line;
    if (m_page < 0) {
        if (!newPage(nullptr))
            return false;
    } else if (first.pageBreakBefore && m_used > 0) {
        if (!newPage(nullptr))
            return false;
    } else if (m_used + height > m_slots && m_ownLines) {
        if (!newPage(&first))
            return false;
    }
    for (const Held &held : unit) {
        // Only a unit taller than a page breaks inside itself.
        if (m_used + slotsOf(held.line) > m_slots && m_ownLines && !newPage(&held.line))
            return false;
        if (!place(held))
            return false;
        m_ownLines = true;
        remember(held);
    }
    return true;
}

bool ReportPaginator::place(const Held &held)
{
    if (!m_target.place(held.line, held.index, m_used))
        return false;
    m_used += slotsOf(held.line);
    return true;
}

// `continuing` is the first line of the new page when the page continues the previous
// one, or null for a forced break.
bool ReportPaginator::newPage(const ReportLine *continuing)
{
    if (m_page >= 0 && !m_target.endPage(m_page))
        return false;
    if (!m_target.startPage(++m_page))
        return false;
    m_used = 0;
    m_ownLines = false;
    if (!continuing)
        return true;
    QList<Held> repeats;
    const ReportLine::Kind kind = continuing->kind;
    // A continuing header or band-heads line brings its own employee block, so nothing repeats; a
    // column-heads or units line brings its own heads, so only the employee block repeats. The
    // general report repeats only its heads and units.
    if (m_frame.groupsByEmployee && kind != ReportLine::GroupHeader && kind != ReportLine::BandHeads) {
        repeats += m_groupBlock;
        if (kind != ReportLine::ColumnHeads && kind != ReportLine::Units)
            repeats += m_headsBlock;
    } else if (!m_frame.groupsByEmployee && kind != ReportLine::ColumnHeads && kind != ReportLine::Units) {
        repeats += m_headsBlock;
    }
    for (const Held &held : std::as_const(repeats)) {
        if (!place(held))
            return false;
    }
    return true;
}

void ReportPaginator::remember(const Held &held)
{
    switch (held.line.kind) {
    case ReportLine::GroupHeader:
        if (m_frame.groupsByEmployee) {
            // A new employee replaces the employee block and drops the previous employee's column
            // heads.
            m_groupBlock = {held};
            m_headsBlock.clear();
        }
        break;
    case ReportLine::BandHeads:
        // Band heads join the block only when a header is already remembered.
        if (!m_groupBlock.isEmpty())
            m_groupBlock.append(held);
        break;
    case ReportLine::ColumnHeads:
        m_headsBlock = {held};
        break;
    case ReportLine::Units:
        if (!m_headsBlock.isEmpty())
            m_headsBlock.append(held);
        break;
    default:
        break;
    }
}
