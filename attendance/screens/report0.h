#pragma once

#include "reportscreen.h"

// The reports of the hourly calculation: whole weeks, four layouts.
class TfrmReport0 : public TReportScreen
{
    Q_OBJECT

public:
    explicit TfrmReport0(SectionHost *host, QWidget *parent = nullptr);

    // "From" back to the first day of its week; "To" to the last day of its week (a "To" on
    // the first day of a week becomes the day before).
    static QDate weekStartOnOrBefore(const QDate &day, int weekStart);
    static QDate weekEndFor(const QDate &day, int weekStart);

protected:
    void proposeDates() override;
    QString employeeFilterText() const override;

private:
    void applyDateRules();
};
