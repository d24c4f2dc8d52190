#pragma once

#include "reportmodel.h"
#include "reporttables.h"

#include <QDate>

#include <optional>

// The six report layouts: four of the hourly screen, two of the shift screen.
enum class ReportLayout { Daily, TimeCard, Weekly, Payroll, General, ShiftDaily };

std::optional<ReportLayout> G_LayoutFromName(const QString &name); // "daily", "timecard", ...
QString G_LayoutName(ReportLayout layout);
bool G_LayoutIsShift(ReportLayout layout);

// Lays a run's working tables out, line by line into `sink`, in one pass. `formName`
// (frmReport0, frmReport1) chooses the language section of the layout's fixed texts; from
// and to are the run's period (payroll title). `progress` hears the share done after each
// employee. Returns false when the sink failed or progress asked to stop. A layout of the
// other calculation kind than the tables' gives an empty report.
bool G_BuildReport(ReportLayout layout, const ReportTables &tables, const QDate &from, const QDate &to, const QString &formName,
                   ReportSink &sink, const ReportProgress &progress = {});
// The same, kept whole in memory.
ReportDocument G_BuildReport(ReportLayout layout, const ReportTables &tables, const QDate &from, const QDate &to, const QString &formName);

// Every fixed text of the layouts as (language section, (key, English text)), for the
// language-file generator.
QList<QPair<QString, QPair<QString, QString>>> G_ReportTexts();
