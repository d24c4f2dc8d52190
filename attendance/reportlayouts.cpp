#include "reportlayouts.h"

#include "datehelpers.h"
#include "datetimevalue.h"
#include "language.h"
#include "reportfunctions.h"

#include <QHash>

#include <functional>

namespace {

// Collects the fixed texts while the language file is generated.
QList<QPair<QString, QPair<QString, QString>>> *recordedTexts = nullptr;

// The fixed texts of a layout, each under its own key of the language file.
class LayoutTexts
{
public:
    explicit LayoutTexts(QString section)
        : m_section(std::move(section))
    {
    }
    // The same text always has the same key, however often a layout prints it.
    QString operator()(const char *text)
    {
        const QString english = QString::fromUtf8(text);
        const auto known = m_read.constFind(english);
        if (known != m_read.constEnd())
            return *known;
        const QString key = QStringLiteral("Memo%1").arg(m_next++);
        if (recordedTexts)
            recordedTexts->append({m_section, {key, english}});
        return *m_read.insert(english, G_ReadLngString(m_section, key, english));
    }

private:
    QString m_section;
    int m_next = 1;
    QHash<QString, QString> m_read;
};

QString num(double value)
{
    return MemTable::generalNumber(value);
}

// Consecutive rows of the detail table that share a value, as [first, end) ranges.
QList<QPair<int, int>> runs(const MemTable &table, int first, int end, const QString &field)
{
    QList<QPair<int, int>> result;
    const int f = table.fieldIndex(field);
    int start = first;
    for (int row = first + 1; row <= end; ++row) {
        if (row == end || table.text(row, f) != table.text(start, f)) {
            result.append({start, row});
            start = row;
        }
    }
    return result;
}

double sum(const MemTable &table, int first, int end, const QString &field)
{
    const int f = table.fieldIndex(field);
    double total = 0;
    for (int row = first; row < end; ++row)
        total += table.value(row, f).toDouble();
    return total;
}

QStringList padded(QStringList cells, int columns)
{
    while (cells.size() < columns)
        cells << QString();
    return cells;
}

struct HourlyLayout
{
    const char *title;
    QList<const char *> bandHeads;
    QList<const char *> heads;
    QString groupField;                                // "UDate" or "WeekINC"
    std::function<QStringList(const MemTable &, int, ReportFunctions &)> row;
    QStringList sumFields;
    int sumColumn = 0;                                 // where the sums start
    const char *groupTotal;                            // "Total Time", or nullptr for the week number
    bool employeeTotal = false;
};

void employeeHeader(ReportDocument &doc, LayoutTexts &t, ReportFunctions &fn, const QString &userCode, bool newPage,
                    const QList<const char *> &bandHeads)
{
    const int columns = doc.columnCount();
    doc.add(ReportLine::GroupHeader,
            padded({t("Name:"), fn.fr_GetName(userCode), t("Employee:"), userCode, t("Department:"), fn.fr_GetDept(userCode)}, columns), newPage);
    QStringList bands;
    for (const char *band : bandHeads)
        bands << t(band);
    if (!bands.isEmpty())
        doc.add(ReportLine::BandHeads, padded(bands, columns));
}

ReportDocument hourly(const HourlyLayout &shape, const ReportTables &tables, const QString &section, const QStringList &subtitle)
{
    ReportDocument doc;
    LayoutTexts t(section);
    const MemTable &detail = tables.MemUClass;
    ReportFunctions fn(&tables.MemUser);
    QStringList heads;
    for (const char *head : shape.heads)
        heads << t(head);
    const int columns = static_cast<int>(heads.size());
    for (int c = 0; c < columns; ++c)
        doc.columnWidths << (c == 0 ? 3 : 2);
    for (int c = shape.sumColumn; c < columns; ++c)
        doc.numericColumns << c;
    doc.add(ReportLine::Title, padded({t(shape.title)}, columns));
    if (!subtitle.isEmpty())
        doc.add(ReportLine::Subtitle, padded(subtitle, columns));
    const bool headsPerEmployee = shape.groupField.isEmpty();
    bool firstEmployee = true;
    for (const auto &[first, end] : runs(detail, 0, detail.rowCount(), QStringLiteral("UserCode"))) {
        const QString userCode = detail.text(first, QStringLiteral("UserCode"));
        employeeHeader(doc, t, fn, userCode, !firstEmployee, shape.bandHeads);
        firstEmployee = false;
        fn.fr_weekinc(QString());
        if (headsPerEmployee)
            doc.add(ReportLine::ColumnHeads, heads);
        const QString group = headsPerEmployee ? QStringLiteral("WeekINC") : shape.groupField;
        for (const auto &[gFirst, gEnd] : runs(detail, first, end, group)) {
            fn.fr_BreakHours(QString(), QString());
            if (!headsPerEmployee) {
                fn.fr_dateweek(QString());
                doc.add(ReportLine::ColumnHeads, heads);
            }
            for (int row = gFirst; row < gEnd; ++row)
                doc.add(ReportLine::Detail, padded(shape.row(detail, row, fn), columns));
            QStringList totals;
            if (shape.groupTotal)
                totals << t(shape.groupTotal);
            else
                totals << detail.text(gFirst, QStringLiteral("WeekINC"));
            totals = padded(totals, shape.sumColumn);
            for (const QString &field : shape.sumFields)
                totals << num(sum(detail, gFirst, gEnd, field));
            doc.add(ReportLine::Totals, padded(totals, columns));
        }
        if (shape.employeeTotal) {
            QStringList totals = padded({t(headsPerEmployee ? "Period Total" : "Total Time")}, shape.sumColumn);
            for (const QString &field : shape.sumFields)
                totals << num(sum(detail, first, end, field));
            doc.add(ReportLine::Totals, padded(totals, columns));
        }
    }
    return doc;
}

QString dateAndDay(const MemTable &d, int row)
{
    return d.text(row, QStringLiteral("UDate")) + d.text(row, QStringLiteral("WeekDay"));
}

ReportDocument shiftGeneral(const ReportTables &tables, const QString &section)
{
    ReportDocument doc;
    LayoutTexts t(section);
    const MemTable &users = tables.MemUser;
    const QStringList heads = {t("Employee ID"), t("Name"), t("Duty"), t("Actual"), t("Absent"), t("Late"), t("Early"),
                               t("Overtime"), t("Business Leave"), t("Leave"), t("Work Time")};
    const QStringList units = {QString(), QString(), t("Day"), t("Day"), t("Day"), t("Hours"), t("Hours"), t("Hour"), t("Hour"), t("Hour"), t("Hour")};
    doc.columnWidths = {2, 3, 1, 1, 1, 1, 1, 1, 2, 1, 2};
    doc.numericColumns = {2, 3, 4, 5, 6, 7, 8, 9, 10};
    doc.add(ReportLine::Title, padded({t("Employee T&A General Report")}, 11));
    doc.add(ReportLine::ColumnHeads, heads);
    doc.add(ReportLine::Units, units);
    doc.repeatHeadsOnEachPage = true;
    doc.pageHeads = {ReportLine::ColumnHeads, heads, false};
    QString dept;
    for (int row = 0; row < users.rowCount(); ++row) {
        if (row == 0 || users.text(row, QStringLiteral("DeptId")) != dept) {
            dept = users.text(row, QStringLiteral("DeptId"));
            doc.add(ReportLine::GroupHeader, padded({users.text(row, QStringLiteral("DeptName"))}, 11));
        }
        QStringList cells;
        for (const char *field : {"UserCode", "Name", "Duty", "Actual", "Absence", "Late", "Early", "OverTime", "BusinessTime", "LeaveTime", "WorkHours"})
            cells << users.text(row, QString::fromLatin1(field));
        doc.add(ReportLine::Detail, cells);
    }
    return doc;
}

ReportDocument shiftDaily(const ReportTables &tables, const QString &section)
{
    ReportDocument doc;
    LayoutTexts t(section);
    const MemTable &detail = tables.MemUClass;
    ReportFunctions fn(&tables.MemUser);
    const int columns = 10;
    doc.columnWidths = {3, 2, 2, 2, 2, 2, 2, 2, 2, 2};
    doc.numericColumns = {3, 4, 5, 6, 7, 9};
    const QString title = t("Emplyee Daily T&A Report");
    doc.add(ReportLine::Title, padded({title}, columns));
    const QStringList heads = {t("Date"), t("TimeTable1"), QString(), t("Late"), t("Early"), t("OverTime"), t("Absence"), t("Working Time"), t("Exception"), QString()};
    const QStringList subHeads = {QString(), t("In"), t("Out"), t("Hours"), t("Hours"), t("Hours"), t("Day"), t("Hours"), t("Type"), t("Hours")};
    const QString totalTitle = t("Dayil T&A Total:");
    const QStringList totalNames = {t("T&A Day"), t("Late Minutes"), t("Early Minutes"), t("Business Leave Hours"),
                                    t("Absence Day"), t("Late Hours"), t("Early Hours"), t("Leave Hours")};
    const QString idLabel = t("EmployeeID");
    const QString nameLabel = t("Name");
    const QString deptLabel = t("Dept");
    bool firstEmployee = true;
    for (const auto &[first, end] : runs(detail, 0, detail.rowCount(), QStringLiteral("UserCode"))) {
        const QString userCode = detail.text(first, QStringLiteral("UserCode"));
        doc.add(ReportLine::GroupHeader, padded({idLabel, userCode, nameLabel, fn.fr_GetName(userCode), deptLabel, fn.fr_GetDept(userCode)}, columns),
                !firstEmployee);
        firstEmployee = false;
        doc.add(ReportLine::ColumnHeads, heads);
        doc.add(ReportLine::Units, subHeads);
        int absentDays = 0; // c1; c2 and c3 are never filled
        for (int row = first; row < end; ++row) {
            const QString absence = detail.text(row, QStringLiteral("Absence"));
            if (!absence.isEmpty() && absence != QLatin1String("0"))
                ++absentDays;
            doc.add(ReportLine::Detail,
                    {detail.text(row, QStringLiteral("UDate")), detail.text(row, QStringLiteral("InTime")), detail.text(row, QStringLiteral("OutTime")),
                     detail.text(row, QStringLiteral("Late")), detail.text(row, QStringLiteral("Early")), detail.text(row, QStringLiteral("OverHours")),
                     absence, detail.text(row, QStringLiteral("WorkHours")), fn.fr_GetLeave(detail.text(row, QStringLiteral("LeaveClass"))).toString(),
                     detail.text(row, QStringLiteral("LeaveTime"))});
        }
        const double late = sum(detail, first, end, QStringLiteral("Late"));
        const double early = sum(detail, first, end, QStringLiteral("Early"));
        doc.add(ReportLine::Totals, padded({totalTitle}, columns));
        doc.add(ReportLine::Totals, padded({totalNames[0], QString::number(end - first), totalNames[1], num(late * 60), totalNames[2],
                                            num(early * 60), totalNames[3], QStringLiteral("0")}, columns));
        doc.add(ReportLine::Totals, padded({totalNames[4], QString::number(absentDays), totalNames[5], num(late), totalNames[6], num(early),
                                            totalNames[7], QStringLiteral("0")}, columns));
    }
    return doc;
}

} // namespace

QList<QPair<QString, QPair<QString, QString>>> G_ReportTexts()
{
    QList<QPair<QString, QPair<QString, QString>>> texts;
    recordedTexts = &texts;
    // A run with one employee and one day passes every fixed text of every layout.
    for (const int salaryType : {0, 1}) {
        ReportTables tables = ReportTables::forSalaryType(salaryType);
        const int user = tables.MemUser.append();
        tables.MemUser.set(user, 0, QStringLiteral("1"));
        const int detail = tables.MemUClass.append();
        tables.MemUClass.set(detail, 0, QStringLiteral("1"));
        const QString form = salaryType == 1 ? QStringLiteral("frmReport1") : QStringLiteral("frmReport0");
        for (ReportLayout layout : {ReportLayout::Daily, ReportLayout::TimeCard, ReportLayout::Weekly, ReportLayout::Payroll,
                                    ReportLayout::General, ReportLayout::ShiftDaily}) {
            if (G_LayoutIsShift(layout) == (salaryType == 1))
                G_BuildReport(layout, tables, QDate(2026, 1, 1), QDate(2026, 1, 1), form);
        }
    }
    recordedTexts = nullptr;
    // The payroll's period words are read under their own keys.
    texts.append({QStringLiteral("frmReport0_frprt4"), {QStringLiteral("Memo40"), QStringLiteral("For the period of ")}});
    texts.append({QStringLiteral("frmReport0_frprt4"), {QStringLiteral("Memo41"), QStringLiteral("to")}});
    // Each text once per section and key.
    QList<QPair<QString, QPair<QString, QString>>> unique;
    for (const auto &entry : texts) {
        bool seen = false;
        for (const auto &kept : unique)
            seen = seen || (kept.first == entry.first && kept.second.first == entry.second.first);
        if (!seen)
            unique.append(entry);
    }
    return unique;
}

std::optional<ReportLayout> G_LayoutFromName(const QString &name)
{
    static const QList<QPair<QString, ReportLayout>> names = {
        {QStringLiteral("daily"), ReportLayout::Daily},     {QStringLiteral("timecard"), ReportLayout::TimeCard},
        {QStringLiteral("weekly"), ReportLayout::Weekly},   {QStringLiteral("payroll"), ReportLayout::Payroll},
        {QStringLiteral("general"), ReportLayout::General}, {QStringLiteral("shiftdaily"), ReportLayout::ShiftDaily}};
    for (const auto &[text, layout] : names) {
        if (text.compare(name, Qt::CaseInsensitive) == 0)
            return layout;
    }
    return std::nullopt;
}

bool G_LayoutIsShift(ReportLayout layout)
{
    return layout == ReportLayout::General || layout == ReportLayout::ShiftDaily;
}

ReportDocument G_BuildReport(ReportLayout layout, const ReportTables &tables, const QDate &from, const QDate &to, const QString &formName)
{
    using Row = std::function<QStringList(const MemTable &, int, ReportFunctions &)>;
    auto field = [](const MemTable &d, int row, const char *name) { return d.text(row, QString::fromLatin1(name)); };
    ReportDocument doc;
    switch (layout) {
    case ReportLayout::Daily: {
        const Row row = [field](const MemTable &d, int r, ReportFunctions &fn) {
            return QStringList{fn.fr_dateweek(dateAndDay(d, r)), field(d, r, "InTime"),    field(d, r, "OutTime"),    field(d, r, "Hours"),
                               field(d, r, "OverHours"),          field(d, r, "WorkHours"), field(d, r, "BreakHours"), QString()};
        };
        doc = hourly({"Emplyee Daily T&A Report", {"Time Worked", "Exceptions"},
                      {"DateWorked", "In", "Out", "Hours", "OverTime", "Work", "Break", "Type"}, QStringLiteral("UDate"), row,
                      {QStringLiteral("Hours"), QStringLiteral("OverHours"), QStringLiteral("WorkHours"), QStringLiteral("BreakHours")}, 3,
                      "Total Time", false},
                     tables, formName + QStringLiteral("_frprt1"), {});
        doc.name = QStringLiteral("frprt1");
        break;
    }
    case ReportLayout::TimeCard: {
        const Row row = [field](const MemTable &d, int r, ReportFunctions &fn) {
            return QStringList{fn.fr_dateweek(field(d, r, "UDate")), field(d, r, "InTime"),     field(d, r, "InAddType"),
                               field(d, r, "InAddDeail"),             field(d, r, "OutTime"),    field(d, r, "OutAddType"),
                               field(d, r, "OutAddDeail"),            field(d, r, "Hours"),      field(d, r, "WorkHours"),
                               field(d, r, "BreakHours")};
        };
        doc = hourly({"Emplyee Time Card Report", {"Time Worked", "Accumulated Time"},
                      {"DateWorked", "In", "Type", "Detail", "Out", "Type", "Detail", "Hours", "Work", "Break"}, QStringLiteral("UDate"), row,
                      {QStringLiteral("Hours"), QStringLiteral("WorkHours"), QStringLiteral("BreakHours")}, 7, "Total Time", false},
                     tables, formName + QStringLiteral("_frprt2"), {});
        doc.name = QStringLiteral("frprt2");
        break;
    }
    case ReportLayout::Weekly: {
        const Row row = [field](const MemTable &d, int r, ReportFunctions &fn) {
            return QStringList{fn.fr_dateweek(dateAndDay(d, r)), field(d, r, "InTime"),     field(d, r, "OutTime"),
                               field(d, r, "Hours"),              field(d, r, "WorkHours"),  field(d, r, "BreakHours"),
                               field(d, r, "WorkHours"),          field(d, r, "OverHours"),  field(d, r, "PayAmount")};
        };
        doc = hourly({"Emplyee Weekly T&A Report", {"Time Worked", "Accumulated Time", "Paid Hours"},
                      {"DateWorked", "In", "Out", "Hours", "Work", "Break", "Regular", "OverTime", "Amount"}, QStringLiteral("WeekINC"), row,
                      {QStringLiteral("Hours"), QStringLiteral("WorkHours"), QStringLiteral("BreakHours"), QStringLiteral("WorkHours"),
                       QStringLiteral("OverHours"), QStringLiteral("PayAmount")},
                      3, nullptr, true},
                     tables, formName + QStringLiteral("_frprt3"), {});
        doc.name = QStringLiteral("frprt3");
        break;
    }
    case ReportLayout::Payroll: {
        const Row row = [field](const MemTable &d, int r, ReportFunctions &fn) {
            return QStringList{fn.fr_weekinc(field(d, r, "WeekINC")), fn.fr_dateweek(dateAndDay(d, r)), field(d, r, "InTime"),
                               field(d, r, "OutTime"),               field(d, r, "Hours"),              field(d, r, "BreakHours"),
                               field(d, r, "WorkHours"),             field(d, r, "OverHours"),          QString()};
        };
        const QString period = G_ReadLngString(formName + QStringLiteral("_frprt4"), QStringLiteral("Memo40"), QStringLiteral("For the period of "));
        const QString toWord = G_ReadLngString(formName + QStringLiteral("_frprt4"), QStringLiteral("Memo41"), QStringLiteral("to"));
        const QStringList subtitle = {period.trimmed() + QLatin1Char(' ') + G_DateToText(1, DateTimeValue::fromDate(from)) + QLatin1Char(' ')
                                      + toWord.trimmed() + QLatin1Char(' ') + G_DateToText(1, DateTimeValue::fromDate(to))};
        doc = hourly({"Complete Payroll Report", {}, {"Week", "DateWorked", "In", "Out", "Hours", "Break", "Work", "OverTime", "Day Total"},
                      QString(), row,
                      {QStringLiteral("Hours"), QStringLiteral("BreakHours"), QStringLiteral("WorkHours"), QStringLiteral("OverHours")}, 4,
                      "Week Total", true},
                     tables, formName + QStringLiteral("_frprt4"), subtitle);
        doc.name = QStringLiteral("frprt4");
        break;
    }
    case ReportLayout::General:
        doc = shiftGeneral(tables, formName + QStringLiteral("_frprt2"));
        doc.name = QStringLiteral("frprt2");
        break;
    case ReportLayout::ShiftDaily:
        doc = shiftDaily(tables, formName + QStringLiteral("_frprt1"));
        doc.name = QStringLiteral("frprt1");
        break;
    }
    return doc;
}
