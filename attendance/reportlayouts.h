#pragma once

#include "reportmodel.h"
#include "reporttables.h"

#include <QDate>

#include <optional>

// The six report layouts: four of the hourly screen, two of the shift screen.
enum class ReportLayout { Daily, TimeCard, Weekly, Payroll, General, ShiftDaily };

std::optional<ReportLayout> G_LayoutFromName(const QString &name); // "daily", "timecard", ...
bool G_LayoutIsShift(ReportLayout layout);

// Lays a run's working tables out. `formName` (frmReport0, frmReport1) chooses the language
// section of the layout's fixed texts; from and to are the run's period (payroll title).
ReportDocument G_BuildReport(ReportLayout layout, const ReportTables &tables, const QDate &from, const QDate &to, const QString &formName);

// Every fixed text of the layouts as (language section, (key, English text)), for the
// language-file generator.
QList<QPair<QString, QPair<QString, QString>>> G_ReportTexts();
