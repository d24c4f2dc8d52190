/*
 * Sets up the shift report screen with two layouts, proposing today to tomorrow and passing the
 * employee text on untrimmed, unlike the hourly screen.
 */
#include "report1.h"

#include <QComboBox>
#include <QDateEdit>

TfrmReport1::TfrmReport1(SectionHost *host, QWidget *parent)
    : TReportScreen(1, {{ReportLayout::ShiftDaily, "Daily report"}, {ReportLayout::General, "General report"}}, host, parent)
{
    setObjectName(QStringLiteral("frmReport1"));
    setWindowTitle(QStringLiteral("Reports"));
}

void TfrmReport1::proposeDates()
{
    m_from->setDate(QDate::currentDate());
    m_to->setDate(QDate::currentDate().addDays(1));
}

QString TfrmReport1::employeeFilterText() const
{
    return employeeList()->currentText(); // used as typed
}
