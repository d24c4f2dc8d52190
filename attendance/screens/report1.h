#pragma once

#include "reportscreen.h"

// The reports of the shift calculation: from a day up to the day before "To", two layouts.
class TfrmReport1 : public TReportScreen
{
    Q_OBJECT

public:
    explicit TfrmReport1(SectionHost *host, QWidget *parent = nullptr);

protected:
    void proposeDates() override;
    QString employeeFilterText() const override;
};
