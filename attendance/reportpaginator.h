#pragma once

#include "reportmodel.h"

#include <QList>

/**
 * Places a report's lines on pages of a fixed number of line slots, the same way for the
 * preview, printing and PDF: a new employee starts a new page; heads stay on a page with
 * the line that follows them; a page that continues an employee begins with the
 * employee's header and the column heads in force (the general report: with its column
 * heads and units). Lines arrive one by one and leave as soon as their place is known.
 */
class ReportPaginator
{
public:
    class Target
    {
    public:
        virtual ~Target() = default;
        virtual bool startPage(int page) = 0; // from 0
        // `index` is the line's number in the report; a repeated line keeps its own.
        virtual bool place(const ReportLine &line, int index, int slot) = 0;
        virtual bool endPage(int page) = 0;
    };

    ReportPaginator(const ReportFrame &frame, int slotsPerPage, Target &target);

    bool add(const ReportLine &line, int index);
    // Places what is still held and ends the last page; a report without lines has one
    // empty page.
    bool finish();
    int pageCount() const { return m_page + 1; }

    static int slotsOf(const ReportLine &line) { return line.kind == ReportLine::Title ? 2 : 1; }

private:
    struct Held
    {
        ReportLine line;
        int index;
    };
    bool placeUnit();
    bool place(const Held &held);
    bool newPage(const ReportLine *continuing);
    void remember(const Held &held);

    ReportFrame m_frame;
    int m_slots;
    Target &m_target;
    int m_page = -1;
    int m_used = 0;
    bool m_ownLines = false;    // the page holds more than repeated lines
    QList<Held> m_pending;      // heads waiting for the line they belong to
    QList<Held> m_groupBlock;   // the current employee's header and band heads
    QList<Held> m_headsBlock;   // the column heads in force, with their units
};
