/*
 * Sets up the hourly report screen and keeps its period on whole weeks: whenever either date
 * changes, From moves back to the configured week start and To moves on to the last day of its own
 * week.
 */
#include "report0.h"

#include "settings.h"

#include <QComboBox>
#include <QDateEdit>

namespace {
int weekdayIndex(const QDate &day)
{
    // Qt numbers Monday 1 to Sunday 7; the modulo turns Sunday into 0, so indices run from Sunday
    // 0 to Saturday 6, the range G_WeekStart is checked against.
    return day.dayOfWeek() % 7;
}
} // namespace

TfrmReport0::TfrmReport0(SectionHost *host, QWidget *parent)
    : TReportScreen(0,
                    {{ReportLayout::Daily, "Daily report"}, {ReportLayout::TimeCard, "Time Card report"},
                     {ReportLayout::Weekly, "Weekly report"}, {ReportLayout::Payroll, "Complete Payroll"}},
                    host, parent)
{
    setObjectName(QStringLiteral("frmReport0"));
    setWindowTitle(QStringLiteral("Reports"));
    connect(m_from, &QDateEdit::dateChanged, this, &TfrmReport0::applyDateRules);
    connect(m_to, &QDateEdit::dateChanged, this, &TfrmReport0::applyDateRules);
}

QDate TfrmReport0::weekStartOnOrBefore(const QDate &day, int weekStart)
{
    QDate d = day;
    // Each index recurs within seven days, so this steps back at most six days.
    while (weekdayIndex(d) != weekStart)
        d = d.addDays(-1);
    return d;
}

QDate TfrmReport0::weekEndFor(const QDate &day, int weekStart)
{
    // E.g. with week start 1 (Monday) and a Wednesday, this goes back to the Monday before it and
    // adds six days, giving the Sunday after.
    return weekStartOnOrBefore(day, weekStart).addDays(6);
}

void TfrmReport0::applyDateRules()
{
    // A week start outside 0 to 6 falls back to 0, Sunday.
    const int start = G_WeekStart >= 0 && G_WeekStart <= 6 ? G_WeekStart : 0;
    // Blocking both editors' signals stops the setDate calls below from re-entering this method
    // through dateChanged.
    const QSignalBlocker fromQuiet(m_from);
    const QSignalBlocker toQuiet(m_to);
    m_from->setDate(weekStartOnOrBefore(m_from->date(), start));
    m_to->setDate(weekEndFor(m_to->date(), start));
}

void TfrmReport0::proposeDates()
{
    m_from->setDate(QDate::currentDate());
    m_to->setDate(QDate::currentDate());
    applyDateRules();
}

QString TfrmReport0::employeeFilterText() const
{
    return employeeList()->currentText().trimmed();
}
