/*
 * Turns the tables of an attendance run into report lines for a ReportSink, one layout at a time.
 * G_BuildReport picks the layout. The four hourly layouts share hourly(), which walks the hourly
 * detail table employee by employee and group by group; it writes headers, one detail line per row
 * through the layout's row function, and sums. The two shift layouts have their own builders.
 * LayoutTexts reads every fixed text from the language file, and while G_ReportTexts runs it also
 * records each key so that file can be generated. Progress is reported after each employee or row,
 * and the callback can stop the build.
 */
#include "reportlayouts.h"

#include "datehelpers.h"
#include "datetimevalue.h"
#include "language.h"
#include "reportfunctions.h"

#include <QHash>

#include <functional>
#include <optional>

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
        // Keys are numbered Memo1, Memo2 and so on, in the order each distinct text is first asked
        // for. Reordering the t() calls of a layout therefore renumbers its keys in the language
        // file.
        const QString key = QStringLiteral("Memo%1").arg(m_next++);
        // Set only while G_ReportTexts runs; a normal build just reads.
        if (recordedTexts)
            recordedTexts->append({m_section, {key, english}});
        // The translation is cached under the English text, so a later call returns it without
        // taking a new key.
        return *m_read.insert(english, G_ReadLngString(m_section, key, english));
    }

private:
    QString m_section;
    int m_next = 1;
    QHash<QString, QString> m_read;
};

// Builds one line at a time into the sink, reusing its cells.
class LineWriter
{
public:
    LineWriter(ReportSink &sink, int columns)
        : m_sink(sink)
        , m_columns(columns)
    {
        m_line.cells.reserve(columns);
    }
    // The same ReportLine is reused for every line, so each flag and the cell list are reset here.
    LineWriter &start(ReportLine::Kind kind, bool pageBreakBefore = false)
    {
        m_line.kind = kind;
        m_line.pageBreakBefore = pageBreakBefore;
        m_line.flowing = false;
        m_line.cells.clear();
        return *this;
    }
    LineWriter &flowing()
    {
        m_line.flowing = true;
        return *this;
    }
    LineWriter &text(const QString &text)
    {
        m_line.cells.append({text, 0, false});
        return *this;
    }
    LineWriter &texts(const QStringList &texts)
    {
        for (const QString &each : texts)
            text(each);
        return *this;
    }
    LineWriter &figure(double value)
    {
        m_line.cells.append(ReportCell::figure(value));
        return *this;
    }
    // A field as the table holds it: numbers stay figures.
    template<typename F>
    LineWriter &field(const MemTable &table, int row, F field)
    {
        // A text field, or a number field with no value, becomes a text cell. textValue gives an
        // empty text for a number field, so an empty optional number prints blank rather than 0.
        if (table.kind(static_cast<int>(field)) == MemTable::Kind::Text || table.isEmpty(row, field))
            return text(table.textValue(row, field));
        return figure(table.number(row, field));
    }
    LineWriter &skipTo(int column)
    {
        // Pads with empty cells up to the column; when the line already has that many cells,
        // nothing changes.
        while (m_line.cells.size() < column)
            m_line.cells.append(ReportCell());
        return *this;
    }
    bool end()
    {
        skipTo(m_columns);
        // After one failed line, later end() calls send nothing and keep returning false, so
        // callers need to check ok() only once per group.
        m_ok = m_ok && m_sink.line(m_line);
        return m_ok;
    }
    bool ok() const { return m_ok; }

private:
    ReportSink &m_sink;
    int m_columns;
    ReportLine m_line;
    bool m_ok = true;
};

// Reports the share of rows done after each group; false when the work is to stop.
class GroupProgress
{
public:
    GroupProgress(const ReportProgress &progress, int rows)
        : m_progress(progress)
        , m_rows(rows)
    {
    }
    bool done(int rowsDone)
    {
        // Without a callback, or with no rows, the work never stops here.
        if (!m_progress || m_rows <= 0)
            return true;
        // Widened to 64 bits so rowsDone * 100 cannot overflow an int; for example, 250 of 1000
        // rows gives 25.
        const int percent = static_cast<int>(static_cast<qint64>(rowsDone) * 100 / m_rows);
        // The callback runs only when the whole percent changes. m_shown starts at -1, so the
        // first call always reports, even at 0.
        if (percent == m_shown)
            return true;
        m_shown = percent;
        return m_progress(percent);
    }

private:
    const ReportProgress &m_progress;
    int m_rows;
    int m_shown = -1;
};

// Consecutive rows of a table that share a text, as [first, end) ranges.
template<typename F>
QList<QPair<int, int>> runs(const MemTable &table, int first, int end, F field)
{
    // Example: texts A, A, B in rows 0 to 2 give [0,2) and [2,3). Text ids are compared, which
    // matches comparing texts from one shared pool. Equal texts that are not adjacent form
    // separate runs, and an empty range gives no runs.
    QList<QPair<int, int>> result;
    int start = first;
    for (int row = first + 1; row <= end; ++row) {
        if (row == end || table.textId(row, field) != table.textId(start, field)) {
            result.append({start, row});
            start = row;
        }
    }
    return result;
}

// number() reads 0 for an empty value, so empty optional numbers add nothing to the total.
template<typename F>
double sum(const MemTable &table, int first, int end, F field)
{
    double total = 0;
    for (int row = first; row < end; ++row)
        total += table.number(row, field);
    return total;
}

using Detail = HourlyDetailField;

// Describes one hourly layout for hourly(): its English texts (translated there), how rows group
// inside an employee, the row function that fills each detail line, and which fields are summed
// into totals starting at sumColumn.
struct HourlyLayout
{
    const char *title;
    QList<const char *> bandHeads;
    QList<const char *> heads;
    std::optional<Detail> groupField;                  // UDate or WeekINC; none: heads once per employee
    // Fills the cells of one detail line; hourly() starts and ends the line around it.
    std::function<void(const MemTable &, int, ReportFunctions &, LineWriter &)> row;
    QList<Detail> sumFields;
    int sumColumn = 0;                                 // where the sums start
    const char *groupTotal;                            // "Total Time", or nullptr for the week number
    bool employeeTotal = false;
};

// "Name:", "Employee:", "Department:" and the band heads of the hourly layouts.
struct EmployeeHeader
{
    QStringList labels;
    QStringList bands;

    // labels must hold three texts. The header runs label then value for the name, the employee
    // number and the department.
    void write(LineWriter &out, ReportFunctions &fn, const QString &userCode, bool newPage) const
    {
        out.start(ReportLine::GroupHeader, newPage)
            .text(labels.at(0))
            .text(fn.fr_GetName(userCode))
            .text(labels.at(1))
            .text(userCode)
            .text(labels.at(2))
            .text(fn.fr_GetDept(userCode))
            .end();
        // Payroll has no band heads, so it gets no band line.
        if (bands.isEmpty())
            return;
        out.start(ReportLine::BandHeads).texts(bands).end();
    }
};

ReportFrame frameFor(const QString &name, const QString &title, QList<int> widths, QList<int> numeric)
{
    ReportFrame frame;
    frame.name = name;
    frame.title = title;
    frame.columnWidths = std::move(widths);
    frame.numericColumns = std::move(numeric);
    return frame;
}

// Employees and groups are found with runs(), so only adjacent rows share a header or a total. The
// first employee's header has no page break; every later one starts a new page.
bool hourly(const HourlyLayout &shape, const ReportTables &tables, const QString &section, const QString &name, const QString &subtitle,
            ReportSink &sink, const ReportProgress &progress)
{
    LayoutTexts t(section);
    const MemTable &detail = tables.MemUClass;
    ReportFunctions fn(&tables.MemUser);
    QStringList heads;
    for (const char *head : shape.heads)
        heads << t(head);
    const int columns = static_cast<int>(heads.size());
    QList<int> widths;
    QList<int> numeric;
    for (int c = 0; c < columns; ++c)
        widths << (c == 0 ? 3 : 2);
    // Every column from sumColumn to the last is numeric, including any column that is not summed.
    for (int c = shape.sumColumn; c < columns; ++c)
        numeric << c;
    const QString title = t(shape.title);
    if (!sink.begin(frameFor(name, title, widths, numeric)))
        return false;
    LineWriter out(sink, columns);
    auto writeHeads = [&] {
        return out.start(ReportLine::ColumnHeads).texts(heads).end();
    };
    out.start(ReportLine::Title).text(title).end();
    if (!subtitle.isEmpty())
        out.start(ReportLine::Subtitle).text(subtitle).end();
    // In the order the language file numbers them.
    EmployeeHeader header{{t("Name:"), t("Employee:"), t("Department:")}, {}};
    for (const char *band : shape.bandHeads)
        header.bands << t(band);
    // With no group field (Payroll), the column heads print once per employee; otherwise they
    // print at the top of each group.
    const bool headsPerEmployee = !shape.groupField;
    const QString groupTotal = shape.groupTotal ? t(shape.groupTotal) : QString();
    // Payroll labels its employee total "Period Total"; Weekly, the other layout with an employee
    // total, labels it "Total Time".
    const QString employeeTotal = shape.employeeTotal ? t(headsPerEmployee ? "Period Total" : "Total Time") : QString();
    GroupProgress steps(progress, detail.rowCount());
    bool firstEmployee = true;
    for (const auto &[first, end] : runs(detail, 0, detail.rowCount(), Detail::UserCode)) {
        const QString &userCode = detail.textValue(first, Detail::UserCode);
        header.write(out, fn, userCode, !firstEmployee);
        firstEmployee = false;
        // Clears the week memory so that each employee's first week number prints.
        fn.fr_weekinc(QString());
        if (headsPerEmployee)
            writeHeads();
        // Without a group field the groups are weeks, which gives Payroll its week totals.
        for (const auto &[gFirst, gEnd] : runs(detail, first, end, shape.groupField.value_or(Detail::WeekINC))) {
            // Clears the remembered out time at the start of every group.
            fn.fr_BreakHours(QString(), QString());
            if (!headsPerEmployee) {
                // The heads repeat for each group, so the date memory is cleared with them and the
                // group's first date prints again.
                fn.fr_dateweek(QString());
                writeHeads();
            }
            for (int row = gFirst; row < gEnd; ++row) {
                out.start(ReportLine::Detail);
                shape.row(detail, row, fn, out);
                out.end();
            }
            out.start(ReportLine::Totals);
            // Weekly has no group total label and shows the week number from the group's first row
            // instead.
            if (shape.groupTotal)
                out.text(groupTotal);
            else
                out.text(detail.textValue(gFirst, Detail::WeekINC));
            // The sums start at sumColumn, under the numeric columns, in sumFields order.
            out.skipTo(shape.sumColumn);
            for (const Detail field : shape.sumFields)
                out.figure(sum(detail, gFirst, gEnd, field));
            out.end();
        }
        if (shape.employeeTotal) {
            out.start(ReportLine::Totals).text(employeeTotal).skipTo(shape.sumColumn);
            for (const Detail field : shape.sumFields)
                out.figure(sum(detail, first, end, field));
            out.end();
        }
        // Errors and a stop request are checked once per employee. Progress counts rows done: an
        // employee ending at row 120 of 480 reports 25.
        if (!out.ok() || !steps.done(end))
            return false;
    }
    return out.ok() && sink.finish();
}

// UDate and WeekDay as one text, made once per distinct pair.
class DateAndDay
{
public:
    QString operator()(const MemTable &d, int row)
    {
        // The two 32-bit text ids are packed into one 64-bit key, UDate high and WeekDay low, so
        // each pair is joined and stored once.
        const quint64 key = (quint64(d.textId(row, Detail::UDate)) << 32) | d.textId(row, Detail::WeekDay);
        auto known = m_texts.constFind(key);
        if (known == m_texts.constEnd())
            known = m_texts.insert(key, d.textValue(row, Detail::UDate) + d.textValue(row, Detail::WeekDay));
        return *known;
    }

private:
    QHash<quint64, QString> m_texts;
};

// Writes one line per row of the employee table, in table order, with a department header whenever
// the department id differs from the previous row's.
bool shiftGeneral(const ReportTables &tables, const QString &section, const QString &name, ReportSink &sink, const ReportProgress &progress)
{
    LayoutTexts t(section);
    const MemTable &users = tables.MemUser;
    const QStringList heads = {t("Employee ID"), t("Name"), t("Duty"), t("Actual"), t("Absent"), t("Late"), t("Early"),
                               t("Overtime"), t("Business Leave"), t("Leave"), t("Work Time")};
    const QStringList units = {QString(), QString(), t("Day"), t("Day"), t("Day"), t("Hours"), t("Hours"), t("Hour"), t("Hour"), t("Hour"), t("Hour")};
    const QString title = t("Employee T&A General Report");
    // Columns 2 to 10 are numeric; the first two hold the employee number and name.
    ReportFrame frame = frameFor(name, title, {2, 3, 1, 1, 1, 1, 1, 1, 2, 1, 2}, {2, 3, 4, 5, 6, 7, 8, 9, 10});
    frame.groupsByEmployee = false;
    if (!sink.begin(frame))
        return false;
    LineWriter out(sink, 11);
    out.start(ReportLine::Title).text(title).end();
    out.start(ReportLine::ColumnHeads).texts(heads).end();
    out.start(ReportLine::Units).texts(units).end();
    GroupProgress steps(progress, users.rowCount());
    // dept starts at 0, but row 0 always prints a header, so a department whose id is 0 still gets
    // one.
    quint32 dept = 0;
    for (int row = 0; row < users.rowCount(); ++row) {
        if (row == 0 || users.textId(row, UserField::DeptId) != dept) {
            dept = users.textId(row, UserField::DeptId);
            out.start(ReportLine::GroupHeader).text(users.textValue(row, UserField::DeptName)).end();
        }
        out.start(ReportLine::Detail);
        // Same order as heads and units, so every value lands under its head.
        for (const UserField field : {UserField::UserCode, UserField::Name, UserField::Duty, UserField::Actual, UserField::Absence,
                                      UserField::Late, UserField::Early, UserField::OverTime, UserField::BusinessTime,
                                      UserField::LeaveTime, UserField::WorkHours})
            out.field(users, row, field);
        // Stops on a failed line or a stop request; progress advances per employee row.
        if (!out.end() || !steps.done(row + 1))
            return false;
    }
    return sink.finish();
}

// For each employee: a header line, two head lines, one detail line per row, then a summary of
// label and value pairs.
bool shiftDaily(const ReportTables &tables, const QString &section, const QString &name, ReportSink &sink, const ReportProgress &progress)
{
    using Shift = ShiftDetailField;
    LayoutTexts t(section);
    const MemTable &detail = tables.MemUClass;
    ReportFunctions fn(&tables.MemUser);
    const int columns = 10;
    const QString title = t("Emplyee Daily T&A Report");
    if (!sink.begin(frameFor(name, title, {3, 2, 2, 2, 2, 2, 2, 2, 2, 2}, {3, 4, 5, 6, 7, 9})))
        return false;
    LineWriter out(sink, columns);
    out.start(ReportLine::Title).text(title).end();
    const QStringList heads = {t("Date"), t("TimeTable1"), QString(), t("Late"), t("Early"), t("OverTime"), t("Absence"), t("Working Time"), t("Exception"), QString()};
    const QStringList subHeads = {QString(), t("In"), t("Out"), t("Hours"), t("Hours"), t("Hours"), t("Day"), t("Hours"), t("Type"), t("Hours")};
    const QString totalTitle = t("Dayil T&A Total:");
    const QStringList totalNames = {t("T&A Day"), t("Late Minutes"), t("Early Minutes"), t("Business Leave Hours"),
                                    t("Absence Day"), t("Late Hours"), t("Early Hours"), t("Leave Hours")};
    const QString idLabel = t("EmployeeID");
    const QString nameLabel = t("Name");
    const QString deptLabel = t("Dept");
    // Leave names are looked up once per distinct leave class id for the whole build.
    QHash<quint32, QString> leaveNames;
    GroupProgress steps(progress, detail.rowCount());
    bool firstEmployee = true;
    for (const auto &[first, end] : runs(detail, 0, detail.rowCount(), Shift::UserCode)) {
        const QString &userCode = detail.textValue(first, Shift::UserCode);
        out.start(ReportLine::GroupHeader, !firstEmployee)
            .text(idLabel)
            .text(userCode)
            .text(nameLabel)
            .text(fn.fr_GetName(userCode))
            .text(deptLabel)
            .text(fn.fr_GetDept(userCode))
            .end();
        firstEmployee = false;
        out.start(ReportLine::ColumnHeads).texts(heads).end();
        out.start(ReportLine::Units).texts(subHeads).end();
        int absentDays = 0;        // c1
        double businessLeave = 0;  // c2
        double otherLeave = 0;     // c3
        for (int row = first; row < end; ++row) {
            // Counts rows with any nonzero absence, not the amount: 0.5 counts as one day.
            if (detail.number(row, Shift::Absence) != 0)
                ++absentDays;
            // The leave totals add up the hours printed in the rows above them, so that a
            // leave never shows in the rows and reads 0 in the summary.
            if (!detail.isEmpty(row, Shift::LeaveTime))
                (detail.textValue(row, Shift::LeaveClass) == QLatin1String("0") ? businessLeave : otherLeave) += detail.number(row, Shift::LeaveTime);
            // Looked up before the line is written so that the name is ready for its column.
            const quint32 leaveClass = detail.textId(row, Shift::LeaveClass);
            auto leaveName = leaveNames.constFind(leaveClass);
            if (leaveName == leaveNames.constEnd())
                leaveName = leaveNames.insert(leaveClass, fn.fr_GetLeave(detail.textValue(row, Shift::LeaveClass)).toString());
            out.start(ReportLine::Detail)
                .field(detail, row, Shift::UDate)
                .field(detail, row, Shift::InTime)
                .field(detail, row, Shift::OutTime)
                .field(detail, row, Shift::Late)
                .field(detail, row, Shift::Early)
                .field(detail, row, Shift::OverHours)
                .field(detail, row, Shift::Absence)
                .field(detail, row, Shift::WorkHours)
                .text(*leaveName)
                .field(detail, row, Shift::LeaveTime)
                .end();
        }
        // Late and Early are summed as hours; the first summary line shows them times 60 as
        // minutes, so 1.5 hours prints 90. "T&A Day" is the employee's row count.
        const double late = sum(detail, first, end, Shift::Late);
        const double early = sum(detail, first, end, Shift::Early);
        out.start(ReportLine::Totals).text(totalTitle).end();
        // The summary is label and value pairs, not the columns above it.
        out.start(ReportLine::Totals)
            .flowing()
            .text(totalNames[0])
            .figure(end - first)
            .text(totalNames[1])
            .figure(late * 60)
            .text(totalNames[2])
            .figure(early * 60)
            .text(totalNames[3])
            .figure(businessLeave)
            .end();
        // Absent days as counted above, late and early in hours, and the leave of every class
        // except "0".
        out.start(ReportLine::Totals)
            .flowing()
            .text(totalNames[4])
            .figure(absentDays)
            .text(totalNames[5])
            .figure(late)
            .text(totalNames[6])
            .figure(early)
            .text(totalNames[7])
            .figure(otherLeave)
            .end();
        if (!out.ok() || !steps.done(end))
            return false;
    }
    return out.ok() && sink.finish();
}

} // namespace

// Collects every section, key and English text the layouts read. It builds each layout once
// against tables holding one employee and one detail row while the recorder is set.
QList<QPair<QString, QPair<QString, QString>>> G_ReportTexts()
{
    QList<QPair<QString, QPair<QString, QString>>> texts;
    recordedTexts = &texts;
    // A run with one employee and one day passes every fixed text of every layout.
    for (const int salaryType : {0, 1}) {
        ReportTables tables = ReportTables::forSalaryType(salaryType);
        const int user = tables.MemUser.append();
        tables.MemUser.setText(user, UserField::UserCode, QStringLiteral("1"));
        const int detail = tables.MemUClass.append();
        tables.MemUClass.setText(detail, 0, QStringLiteral("1"));
        // The form name sets the section prefix, so hourly and shift layouts that share an frprtN
        // number get separate sections.
        const QString form = salaryType == 1 ? QStringLiteral("frmReport1") : QStringLiteral("frmReport0");
        for (ReportLayout layout : {ReportLayout::Daily, ReportLayout::TimeCard, ReportLayout::Weekly, ReportLayout::Payroll,
                                    ReportLayout::General, ReportLayout::ShiftDaily}) {
            if (G_LayoutIsShift(layout) == (salaryType == 1))
                G_BuildReport(layout, tables, QDate(2026, 1, 1), QDate(2026, 1, 1), form);
        }
    }
    // Reset before returning, so that later builds stop recording.
    recordedTexts = nullptr;
    // The payroll's period words are read under their own keys.
    texts.append({QStringLiteral("frmReport0_frprt4"), {QStringLiteral("Memo40"), QStringLiteral("For the period of ")}});
    texts.append({QStringLiteral("frmReport0_frprt4"), {QStringLiteral("Memo41"), QStringLiteral("to")}});
    // Each text once per section and key.
    QList<QPair<QString, QPair<QString, QString>>> unique;
    // An entry whose section and key are already kept is dropped, so the first text recorded for a
    // key wins.
    for (const auto &entry : texts) {
        bool seen = false;
        for (const auto &kept : unique)
            seen = seen || (kept.first == entry.first && kept.second.first == entry.second.first);
        if (!seen)
            unique.append(entry);
    }
    return unique;
}

namespace {

const QList<QPair<QString, ReportLayout>> &layoutNames()
{
    static const QList<QPair<QString, ReportLayout>> names = {
        {QStringLiteral("daily"), ReportLayout::Daily},     {QStringLiteral("timecard"), ReportLayout::TimeCard},
        {QStringLiteral("weekly"), ReportLayout::Weekly},   {QStringLiteral("payroll"), ReportLayout::Payroll},
        {QStringLiteral("general"), ReportLayout::General}, {QStringLiteral("shiftdaily"), ReportLayout::ShiftDaily}};
    return names;
}

} // namespace

// Matches ignoring case; an unknown name gives nullopt.
std::optional<ReportLayout> G_LayoutFromName(const QString &name)
{
    for (const auto &[text, layout] : layoutNames()) {
        if (text.compare(name, Qt::CaseInsensitive) == 0)
            return layout;
    }
    return std::nullopt;
}

// A layout that is not in the list gives an empty text.
QString G_LayoutName(ReportLayout layout)
{
    for (const auto &[text, known] : layoutNames()) {
        if (known == layout)
            return text;
    }
    return QString();
}

// Only General and ShiftDaily read the shift tables.
bool G_LayoutIsShift(ReportLayout layout)
{
    return layout == ReportLayout::General || layout == ReportLayout::ShiftDaily;
}

// When the layout's kind does not match the tables, the sink is still opened and finished with an
// empty frame, so the result is an empty report.
bool G_BuildReport(ReportLayout layout, const ReportTables &tables, const QDate &from, const QDate &to, const QString &formName,
                   ReportSink &sink, const ReportProgress &progress)
{
    using Row = std::function<void(const MemTable &, int, ReportFunctions &, LineWriter &)>;
    // The hourly layouts read the hourly detail table; a shift run cannot feed them.
    if (G_LayoutIsShift(layout) != tables.isShift())
        return sink.begin(ReportFrame()) && sink.finish();
    // Each case reads its texts under the section formName_frprtN and names its frame frprtN.
    switch (layout) {
    case ReportLayout::Daily: {
        // The DateAndDay cache lives in the lambda across rows, which is why the lambda is
        // mutable.
        const Row row = [dateAndDay = DateAndDay()](const MemTable &d, int r, ReportFunctions &fn, LineWriter &out) mutable {
            out.text(fn.fr_dateweek(dateAndDay(d, r)))
                .field(d, r, Detail::InTime)
                .field(d, r, Detail::OutTime)
                .field(d, r, Detail::Hours)
                .field(d, r, Detail::OverHours)
                .field(d, r, Detail::WorkHours)
                .field(d, r, Detail::BreakHours);
        };
        // Daily groups by date and sums four fields from column 3. The detail line fills seven of
        // the eight heads, and end() pads the last one.
        return hourly({"Emplyee Daily T&A Report", {"Time Worked", "Exceptions"},
                       {"DateWorked", "In", "Out", "Hours", "OverTime", "Work", "Break", "Type"}, Detail::UDate, row,
                       {Detail::Hours, Detail::OverHours, Detail::WorkHours, Detail::BreakHours}, 3, "Total Time", false},
                      tables, formName + QStringLiteral("_frprt1"), QStringLiteral("frprt1"), QString(), sink, progress);
    }
    case ReportLayout::TimeCard: {
        const Row row = [](const MemTable &d, int r, ReportFunctions &fn, LineWriter &out) {
            out.text(fn.fr_dateweek(d.textValue(r, Detail::UDate)))
                .field(d, r, Detail::InTime)
                .field(d, r, Detail::InAddType)
                .field(d, r, Detail::InAddDeail)
                .field(d, r, Detail::OutTime)
                .field(d, r, Detail::OutAddType)
                .field(d, r, Detail::OutAddDeail)
                .field(d, r, Detail::Hours)
                .field(d, r, Detail::WorkHours)
                .field(d, r, Detail::BreakHours);
        };
        return hourly({"Emplyee Time Card Report", {"Time Worked", "Accumulated Time"},
                       {"DateWorked", "In", "Type", "Detail", "Out", "Type", "Detail", "Hours", "Work", "Break"}, Detail::UDate, row,
                       {Detail::Hours, Detail::WorkHours, Detail::BreakHours}, 7, "Total Time", false},
                      tables, formName + QStringLiteral("_frprt2"), QStringLiteral("frprt2"), QString(), sink, progress);
    }
    case ReportLayout::Weekly: {
        // WorkHours fills both "Work" and "Regular", and it is summed twice to match.
        const Row row = [dateAndDay = DateAndDay()](const MemTable &d, int r, ReportFunctions &fn, LineWriter &out) mutable {
            out.text(fn.fr_dateweek(dateAndDay(d, r)))
                .field(d, r, Detail::InTime)
                .field(d, r, Detail::OutTime)
                .field(d, r, Detail::Hours)
                .field(d, r, Detail::WorkHours)
                .field(d, r, Detail::BreakHours)
                .field(d, r, Detail::WorkHours)
                .field(d, r, Detail::OverHours)
                .field(d, r, Detail::PayAmount);
        };
        return hourly({"Emplyee Weekly T&A Report", {"Time Worked", "Accumulated Time", "Paid Hours"},
                       {"DateWorked", "In", "Out", "Hours", "Work", "Break", "Regular", "OverTime", "Amount"}, Detail::WeekINC, row,
                       {Detail::Hours, Detail::WorkHours, Detail::BreakHours, Detail::WorkHours, Detail::OverHours, Detail::PayAmount}, 3,
                       nullptr, true},
                      tables, formName + QStringLiteral("_frprt3"), QStringLiteral("frprt3"), QString(), sink, progress);
    }
    case ReportLayout::Payroll: {
        const Row row = [dateAndDay = DateAndDay()](const MemTable &d, int r, ReportFunctions &fn, LineWriter &out) mutable {
            out.text(fn.fr_weekinc(d.textValue(r, Detail::WeekINC)))
                .text(fn.fr_dateweek(dateAndDay(d, r)))
                .field(d, r, Detail::InTime)
                .field(d, r, Detail::OutTime)
                .field(d, r, Detail::Hours)
                .field(d, r, Detail::BreakHours)
                .field(d, r, Detail::WorkHours)
                .field(d, r, Detail::OverHours);
        };
        // Both period words come from the Payroll section's own keys. They are trimmed and joined
        // with single spaces around the two dates, which use date style 1.
        const QString period = G_ReadLngString(formName + QStringLiteral("_frprt4"), QStringLiteral("Memo40"), QStringLiteral("For the period of "));
        const QString toWord = G_ReadLngString(formName + QStringLiteral("_frprt4"), QStringLiteral("Memo41"), QStringLiteral("to"));
        const QString subtitle = period.trimmed() + QLatin1Char(' ') + G_DateToText(1, DateTimeValue::fromDate(from)) + QLatin1Char(' ')
                                 + toWord.trimmed() + QLatin1Char(' ') + G_DateToText(1, DateTimeValue::fromDate(to));
        // Payroll groups by week with heads once per employee. Each row shows the week number
        // through fr_weekinc, so it prints on the first row of each week.
        return hourly({"Complete Payroll Report", {}, {"Week", "DateWorked", "In", "Out", "Hours", "Break", "Work", "OverTime", "Day Total"},
                       std::nullopt, row, {Detail::Hours, Detail::BreakHours, Detail::WorkHours, Detail::OverHours}, 4, "Week Total", true},
                      tables, formName + QStringLiteral("_frprt4"), QStringLiteral("frprt4"), subtitle, sink, progress);
    }
    case ReportLayout::General:
        return shiftGeneral(tables, formName + QStringLiteral("_frprt2"), QStringLiteral("frprt2"), sink, progress);
    case ReportLayout::ShiftDaily:
        return shiftDaily(tables, formName + QStringLiteral("_frprt1"), QStringLiteral("frprt1"), sink, progress);
    }
    // Reached only for a value outside the listed layouts.
    return false;
}

// Builds into a ReportDocument with the default progress and returns the document.
ReportDocument G_BuildReport(ReportLayout layout, const ReportTables &tables, const QDate &from, const QDate &to, const QString &formName)
{
    ReportDocument doc;
    G_BuildReport(layout, tables, from, to, formName, doc);
    return doc;
}
