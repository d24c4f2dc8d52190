#pragma once

#include "reportscreen.h"

// The reports of the hourly calculation: whole weeks, four layouts.
class TfrmReport0 : public TReportScreen
{
    Q_OBJECT

public:
    explicit TfrmReport0(SectionHost *host, QWidget *parent = nullptr);

    // "From" back to the first day of its week; "To" on to the last day of the week that
    // holds it, so the proposed period of a week's first day is that whole week.
    static QDate weekStartOnOrBefore(const QDate &day, int weekStart);
    static QDate weekEndFor(const QDate &day, int weekStart);

protected:
    void proposeDates() override;
    QString employeeFilterText() const override;

private:
    void applyDateRules();
};
