/*
 * Lists either punches or leave entries in a multi-select grid, chosen by the exception-type box
 * and filtered by date, department and employee. A stacked panel on the right adds manual punches
 * or leave for one employee or a whole department, and a lower panel clears records older than a
 * date. All department boxes come from G_DeptList and all employee boxes from Employees; m_filling
 * stops reloads while boxes are refilled, so showEvent fills everything and reloads once at the
 * end. Writes go through PunchesAndLeave with a callback that drives the progress bar, and each
 * add, delete or clear ends with ReloadList, whatever the outcome.
 */
#include "records.h"

#include "datehelpers.h"
#include "datetimevalue.h"
#include "dm.h"
#include "employees.h"
#include "formtranslator.h"
#include "globallists.h"
#include "language.h"
#include "listloaders.h"
#include "messagebox.h"
#include "punchesandleave.h"
#include "querygridmodel.h"
#include "screentexts.h"
#include "sectionhost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

QLabel *label(QWidget *parent, const char *name, const char *text)
{
    auto *l = new QLabel(QString::fromLatin1(text), parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// Sets the object name and returns the same pointer, so a widget can be created and named in one
// expression.
template<typename T>
T *named(T *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QDateEdit *dateEdit(QWidget *parent, const char *name)
{
    auto *edit = named(new QDateEdit(parent), name);
    edit->setCalendarPopup(true);
    return edit;
}

// Shows seconds and starts at the given time; dateTime later keeps whole seconds.
QTimeEdit *timeEdit(QWidget *parent, const char *name, QTime time)
{
    auto *edit = named(new QTimeEdit(time, parent), name);
    edit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    return edit;
}

// Takes the G_DeptList entry at the box's index, or 0 when the list is empty or no row is chosen.
// Callers call it only for indexes above 0 and pass 0 otherwise.
qint64 deptNumber(const QComboBox *department)
{
    return G_DeptList.isEmpty() || department->currentIndex() < 0 ? 0 : G_DeptList.value(department->currentIndex()).toLongLong();
}

// A field that does not parse as a date-time gives an empty cell.
QVariant dateTimeText(const QueryGridModel::Row &row, const char *field)
{
    const auto value = DateTimeValue::fromDbText(row(QString::fromLatin1(field)).toString());
    return value ? G_DateToText(0, *value) : QString();
}

// Takes the id field of every selected row; it is empty when nothing is selected.
QList<qint64> selectedIds(const QTableView *grid, const QueryGridModel *model)
{
    QList<qint64> ids;
    for (const QModelIndex &index : grid->selectionModel()->selectedRows())
        ids << model->field(index.row(), QStringLiteral("id")).toLongLong();
    return ids;
}

} // namespace

TfrmRecords::TfrmRecords(SectionHost *host, QWidget *parent)
    : TFrmGuideMode(host, parent)
    , m_grid(new QTableView(this))
    , m_model(new QueryGridModel(this))
{
    setObjectName(QStringLiteral("frmRecords"));
    setWindowTitle(QStringLiteral("Records"));
    buildLayout();
    // The type box is still empty here, so showsLeave is false and the grid starts with the punch
    // columns.
    setColumnsForList();
}

void TfrmRecords::buildLayout()
{
    m_type = named(new QComboBox(this), "cbbType");
    m_filterDept = named(new QComboBox(this), "cbbFilterDept");
    m_filterEmployee = named(new QComboBox(this), "cbbFilterEmployee");
    // The box is editable so a name can be typed. NoInsert keeps typed text out of the list, which
    // lets targets tell a listed name from anything else.
    m_filterEmployee->setEditable(true);
    m_filterEmployee->setInsertPolicy(QComboBox::NoInsert);
    m_filterDate = dateEdit(this, "dtpFilterDate");
    auto *filters = new QHBoxLayout;
    filters->addWidget(label(this, "lblType", "Exception Type"));
    filters->addWidget(m_type);
    filters->addWidget(label(this, "lblFilterDept", "Department"));
    filters->addWidget(m_filterDept, 1);
    filters->addWidget(label(this, "lblFilterEmployee", "Employee"));
    filters->addWidget(m_filterEmployee, 1);
    filters->addWidget(label(this, "lblFilterDate", "Date"));
    filters->addWidget(m_filterDate);

    m_grid->setObjectName(QStringLiteral("sdbgrdRecords"));
    m_grid->setModel(m_model);
    SetupGrid(m_grid, QAbstractItemView::MultiSelection);
    connect(m_grid, &QTableView::clicked, this, [this](const QModelIndex &index) {
        // A plain click drops the selection and selects only the clicked row; with Shift held the
        // old selection is kept. SelectGridRows is told whether Shift is held.
        if (!(QGuiApplication::keyboardModifiers() & Qt::ShiftModifier)) {
            m_grid->clearSelection();
            m_grid->selectRow(index.row());
        }
        SelectGridRows(m_grid, false, index.row(), QGuiApplication::keyboardModifiers() & Qt::ShiftModifier);
    });

    // Manual punches ("Retroactive Record").
    auto *punchGroup = named(new QGroupBox(QStringLiteral("Retroactive Record"), this), "grpPunch");
    m_punchPanel = punchGroup;
    m_punchDept = named(new QComboBox(punchGroup), "cbbPunchDept");
    m_punchEmployee = named(new QComboBox(punchGroup), "cbbPunchEmployee");
    m_punchEmployee->setEditable(true);
    m_punchEmployee->setInsertPolicy(QComboBox::NoInsert);
    m_punchDate = dateEdit(punchGroup, "dtpPunchDate");
    m_punchTime = timeEdit(punchGroup, "tedPunchTime", QTime(12, 0));
    m_status = named(new QComboBox(punchGroup), "cbbStatus");
    m_punchReason = named(new QLineEdit(punchGroup), "edtPunchReason");
    auto *punchGrid = new QGridLayout(punchGroup);
    punchGrid->addWidget(label(punchGroup, "lblPunchDept", "Department"), 0, 0);
    punchGrid->addWidget(m_punchDept, 0, 1);
    punchGrid->addWidget(label(punchGroup, "lblPunchEmployee", "Employee"), 1, 0);
    punchGrid->addWidget(m_punchEmployee, 1, 1);
    punchGrid->addWidget(label(punchGroup, "lblPunchDate", "Date"), 2, 0);
    punchGrid->addWidget(m_punchDate, 2, 1);
    punchGrid->addWidget(label(punchGroup, "lblPunchTime", "Time"), 3, 0);
    punchGrid->addWidget(m_punchTime, 3, 1);
    punchGrid->addWidget(label(punchGroup, "lblStatus", "Status"), 4, 0);
    punchGrid->addWidget(m_status, 4, 1);
    punchGrid->addWidget(label(punchGroup, "lblPunchReason", "Reason"), 5, 0);
    punchGrid->addWidget(m_punchReason, 5, 1);
    auto *punchAdd = named(new QPushButton(QStringLiteral("Add"), punchGroup), "btnPunchAdd");
    auto *punchDelete = named(new QPushButton(QStringLiteral("Delete"), punchGroup), "btnPunchDelete");
    auto *punchButtons = new QHBoxLayout;
    punchButtons->addStretch(1);
    punchButtons->addWidget(punchAdd);
    punchButtons->addWidget(punchDelete);
    punchGrid->addLayout(punchButtons, 6, 0, 1, 2);
    // The empty last row takes any extra height, so the fields stay at the top.
    punchGrid->setRowStretch(7, 1);

    // Leave and absences ("Employee Leave").
    auto *leaveGroup = named(new QGroupBox(QStringLiteral("Employee Leave"), this), "grpLeave");
    m_leavePanel = leaveGroup;
    m_leaveDept = named(new QComboBox(leaveGroup), "cbbLeaveDept");
    m_leaveEmployee = named(new QComboBox(leaveGroup), "cbbLeaveEmployee");
    m_leaveEmployee->setEditable(true);
    m_leaveEmployee->setInsertPolicy(QComboBox::NoInsert);
    m_leaveStartDate = dateEdit(leaveGroup, "dtpLeaveStart");
    m_leaveStartTime = timeEdit(leaveGroup, "tedLeaveStart", QTime(8, 0));
    m_leaveEndDate = dateEdit(leaveGroup, "dtpLeaveEnd");
    m_leaveEndTime = timeEdit(leaveGroup, "tedLeaveEnd", QTime(18, 0));
    m_leaveType = named(new QComboBox(leaveGroup), "cbbLeaveType");
    m_leaveHours = named(new QDoubleSpinBox(leaveGroup), "edtLeaveHours");
    m_leaveHours->setDecimals(2);
    m_leaveHours->setRange(0, 100000);
    m_leaveReason = named(new QLineEdit(leaveGroup), "edtLeaveReason");
    m_leaveReason->setMaxLength(250);
    auto *leaveGrid = new QGridLayout(leaveGroup);
    leaveGrid->addWidget(label(leaveGroup, "lblLeaveDept", "Department"), 0, 0);
    leaveGrid->addWidget(m_leaveDept, 0, 1, 1, 2);
    leaveGrid->addWidget(label(leaveGroup, "lblLeaveEmployee", "Employee"), 1, 0);
    leaveGrid->addWidget(m_leaveEmployee, 1, 1, 1, 2);
    leaveGrid->addWidget(label(leaveGroup, "lblLeaveStart", "Start Time"), 2, 0);
    leaveGrid->addWidget(m_leaveStartDate, 2, 1);
    leaveGrid->addWidget(m_leaveStartTime, 2, 2);
    leaveGrid->addWidget(label(leaveGroup, "lblLeaveEnd", "End Time"), 3, 0);
    leaveGrid->addWidget(m_leaveEndDate, 3, 1);
    leaveGrid->addWidget(m_leaveEndTime, 3, 2);
    leaveGrid->addWidget(label(leaveGroup, "lblLeaveType", "Leave Type"), 4, 0);
    leaveGrid->addWidget(m_leaveType, 4, 1, 1, 2);
    leaveGrid->addWidget(label(leaveGroup, "lblLeaveHours", "Leave Hours"), 5, 0);
    leaveGrid->addWidget(m_leaveHours, 5, 1, 1, 2);
    leaveGrid->addWidget(label(leaveGroup, "lblLeaveReason", "Reason"), 6, 0);
    leaveGrid->addWidget(m_leaveReason, 6, 1, 1, 2);
    auto *leaveAdd = named(new QPushButton(QStringLiteral("Add"), leaveGroup), "btnLeaveAdd");
    auto *leaveDelete = named(new QPushButton(QStringLiteral("Delete"), leaveGroup), "btnLeaveDelete");
    auto *leaveButtons = new QHBoxLayout;
    leaveButtons->addStretch(1);
    leaveButtons->addWidget(leaveAdd);
    leaveButtons->addWidget(leaveDelete);
    leaveGrid->addLayout(leaveButtons, 7, 0, 1, 3);
    leaveGrid->setRowStretch(8, 1);

    // Page 0 is the punch panel and page 1 the leave panel; the type box switches between them.
    auto *panels = new QStackedWidget(this);
    panels->addWidget(punchGroup);
    panels->addWidget(leaveGroup);

    // Clearing old data.
    auto *clearGroup = named(new QGroupBox(QStringLiteral("Clear Expired Data"), this), "grpClear");
    m_rangeDate = dateEdit(clearGroup, "dtpRange");
    m_attendance = named(new QCheckBox(QStringLiteral("Attendance Record"), clearGroup), "chkAttendance");
    // Both kinds start ticked for clearing.
    m_attendance->setChecked(true);
    m_exception = named(new QCheckBox(QStringLiteral("Exception Record"), clearGroup), "chkException");
    m_exception->setChecked(true);
    auto *clear = named(new QPushButton(QStringLiteral("Delete"), clearGroup), "btnClear");
    auto *clearGrid = new QGridLayout(clearGroup);
    clearGrid->addWidget(label(clearGroup, "lblRange", "Time Range"), 0, 0);
    clearGrid->addWidget(m_rangeDate, 0, 1);
    clearGrid->addWidget(m_attendance, 1, 0);
    clearGrid->addWidget(m_exception, 1, 1);
    clearGrid->addWidget(clear, 2, 1, Qt::AlignRight);

    m_progress = named(new QProgressBar(this), "sgProgress");
    // The bar shows percent, 0 to 100, and goes back to 0 after each add.
    m_progress->setRange(0, 100);
    m_progress->setValue(0);

    auto *right = new QVBoxLayout;
    right->addWidget(panels, 1);
    right->addWidget(clearGroup);
    auto *body = new QHBoxLayout;
    body->addWidget(m_grid, 3);
    body->addLayout(right, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addLayout(body, 1);
    layout->addWidget(m_progress);

    // Type 0 shows the punch panel and any higher index the leave panel. The page switches even
    // while filling, but the list reloads only outside filling.
    connect(m_type, &QComboBox::currentIndexChanged, this, [this, panels](int index) {
        panels->setCurrentIndex(index > 0 ? 1 : 0);
        if (!m_filling)
            ReloadList();
    });
    // A department change refills the filter's employee list; fillEmployees then reloads the grid
    // itself.
    connect(m_filterDept, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            fillEmployees(m_filterEmployee, m_filterDept);
    });
    // The signal fires on each edit of the editable box, so typing reloads the list keystroke by
    // keystroke.
    connect(m_filterEmployee, &QComboBox::currentTextChanged, this, [this] {
        if (!m_filling)
            ReloadList();
    });
    // The filter date is passed to the query as since.
    connect(m_filterDate, &QDateEdit::dateChanged, this, [this] {
        if (!m_filling)
            ReloadList();
    });
    // These two refills never reload the grid, because only the filter employee box does that.
    connect(m_punchDept, &QComboBox::currentIndexChanged, this, [this] { fillEmployees(m_punchEmployee, m_punchDept); });
    connect(m_leaveDept, &QComboBox::currentIndexChanged, this, [this] { fillEmployees(m_leaveEmployee, m_leaveDept); });
    connect(punchAdd, &QPushButton::clicked, this, &TfrmRecords::AddPunches);
    connect(leaveAdd, &QPushButton::clicked, this, &TfrmRecords::AddLeave);
    connect(punchDelete, &QPushButton::clicked, this, &TfrmRecords::DeleteSelected);
    connect(leaveDelete, &QPushButton::clicked, this, &TfrmRecords::DeleteSelected);
    connect(clear, &QPushButton::clicked, this, &TfrmRecords::ClearExpired);
}

void TfrmRecords::showEvent(QShowEvent *event)
{
    TFrmGuideMode::showEvent(event);
    // Clearing and refilling the boxes fires their change signals; the flag keeps each of them
    // from reloading the list.
    m_filling = true;
    G_TranslateForm(this);
    // Every date resets to today on each show.
    for (QDateEdit *date : {m_filterDate, m_punchDate, m_leaveStartDate, m_leaveEndDate, m_rangeDate}) {
        date->setDisplayFormat(G_ShortDateFormat);
        date->setDate(QDate::currentDate());
    }
    m_type->clear();
    // The same lists both offer the choices and name the stored values. The status index becomes a
    // punch's check type, shown through list 5; the leave type index becomes the leave class,
    // shown through list 3.
    m_type->addItems(G_List(12));
    m_status->clear();
    m_status->addItems(G_List(5));
    m_leaveType->clear();
    m_leaveType->addItems(G_List(3));
    // A failed department load is reported, and the boxes are still filled from whatever
    // G_DeptList holds.
    if (const DbResult loaded = G_LoadDepartments(); !loaded)
        MessageBox::notice(this, loaded.message());
    for (QComboBox *department : {m_filterDept, m_punchDept, m_leaveDept}) {
        department->clear();
        department->addItems(G_DeptList.names());
    }
    // The employee lists are filled after all department boxes, the filter's last.
    fillEmployees(m_punchEmployee, m_punchDept);
    fillEmployees(m_leaveEmployee, m_leaveDept);
    fillEmployees(m_filterEmployee, m_filterDept);
    m_filling = false;
    // One reload, with every box in place.
    ReloadList();
}

void TfrmRecords::fillEmployees(QComboBox *employees, const QComboBox *department)
{
    // The earlier value is restored at the end, so a call made during showEvent does not end
    // filling early.
    const bool wasFilling = m_filling;
    m_filling = true;
    employees->clear();
    // The first entry, G_Msg(4), selects no single employee: filter then narrows by department
    // alone, and targets asks for every employee of the department.
    employees->addItem(G_Msg(4));
    QStringList names;
    // Department 0 is passed when the box is at its first entry or none, and the names then cover
    // all departments.
    const DbResult listed = Employees(DM->con1()).names(department->currentIndex() > 0 ? deptNumber(department) : 0, &names);
    employees->addItems(names);
    employees->setCurrentIndex(0);
    if (!listed)
        MessageBox::notice(this, listed.message());
    m_filling = wasFilling;
    // Only a refill of the filter box reloads the grid, and only outside filling.
    if (employees == m_filterEmployee && !m_filling)
        ReloadList();
}

bool TfrmRecords::showsLeave() const
{
    // Any type past the first means leave; an empty box, index -1, means punches.
    return m_type->currentIndex() > 0;
}

// The filter always carries the date. A name other than the all-employees entry wins over the
// department. The department is used only with that entry and a department past the first.
RecordFilter TfrmRecords::filter() const
{
    RecordFilter filter;
    filter.since = m_filterDate->date();
    const QString text = m_filterEmployee->currentText();
    // The comparison is trimmed and ignores case, but the name is stored as typed.
    if (text.trimmed().compare(G_Msg(4), Qt::CaseInsensitive) != 0)
        filter.name = text;
    else if (m_filterDept->currentIndex() > 0)
        filter.deptId = deptNumber(m_filterDept);
    return filter;
}

void TfrmRecords::setColumnsForList()
{
    using Row = QueryGridModel::Row;
    const Qt::Alignment centre = Qt::AlignCenter;
    if (!showsLeave()) {
        m_model->setColumns({
            {QStringLiteral("UserCode"), QStringLiteral("usercode"), {}, centre},
            {QStringLiteral("Name"), QStringLiteral("Name"), {}, centre},
            {QStringLiteral("Dept"), QString(), [](const Row &row) { return QVariant(G_DeptNameOf(row(QStringLiteral("Deptid")).toString())); }, centre},
            {QStringLiteral("Date/Time"), QString(), [](const Row &row) { return dateTimeText(row, "CheckTime"); }, centre},
            {QStringLiteral("Status"), QString(),
             [](const Row &row) {
                 // Checktype is taken modulo 128 to index the status list, and a value outside it
                 // shows as the bare number. Example: 129 gives 1, shown as entry 1 of list 5; a
                 // negative value stays negative under C++ %, so it shows as a number.
                 const int c = row(QStringLiteral("Checktype")).toInt() % 128;
                 return c >= 0 && c < G_List(5).size() ? QVariant(G_List(5).at(c)) : QVariant(c);
             },
             centre},
            {QStringLiteral("Open door"), QString(),
             [](const Row &row) { return QVariant(G_List(4).value(row(QStringLiteral("OpenDoorFlag")).toInt() != 0 ? 0 : 1)); }, centre},
        });
        return;
    }
    // QList::value gives an empty text when leaveclassid falls outside list 3, so the cell is then
    // blank.
    m_model->setColumns({
        {QStringLiteral("UserCode"), QStringLiteral("usercode"), {}, centre},
        {QStringLiteral("Name"), QStringLiteral("name"), {}, centre},
        {QStringLiteral("Start Time"), QString(), [](const Row &row) { return dateTimeText(row, "Begintime"); }, centre},
        {QStringLiteral("End Time"), QString(), [](const Row &row) { return dateTimeText(row, "endtime"); }, centre},
        {QStringLiteral("Leave Type"), QString(), [](const Row &row) { return QVariant(G_List(3).value(row(QStringLiteral("leaveclassid")).toInt())); }, centre},
        {QStringLiteral("Reason"), QStringLiteral("Reason"), {}, Qt::AlignLeft | Qt::AlignVCenter},
    });
}

void TfrmRecords::ReloadList()
{
    // The columns and their titles change only with the kind of list, not with each filter.
    const QString gridName = showsLeave() ? QStringLiteral("sdbgrdLeave") : QStringLiteral("sdbgrdRecords");
    // m_gridTitled is needed because the constructor already named the grid sdbgrdRecords. Without
    // it, the first punch reload would skip translation and column fitting.
    if (m_grid->objectName() != gridName || !m_gridTitled) {
        setColumnsForList();
        m_grid->setObjectName(gridName); // the two lists keep their titles under their own keys
        G_TranslateGrid(objectName(), m_grid);
        m_gridTitled = true;
        // The column numbers match the lists in setColumnsForList: Date/Time is column 3 for
        // punches; Start and End Time are 2 and 3 for leave.
        const QList<int> dateTimes = showsLeave() ? QList<int>{2, 3} : QList<int>{3};
        for (const int column : dateTimes)
            FitDateTimeColumn(m_grid, column);
    }
    PunchesAndLeave records(DM->con1());
    // The filter is rebuilt from the boxes on every reload.
    const DbResult listed = m_model->load(showsLeave() ? records.selectLeave(filter()) : records.selectPunches(filter()));
    if (!listed)
        MessageBox::notice(this, listed.message());
}

std::optional<QList<qint64>> TfrmRecords::targets(const QComboBox *employees, const QComboBox *department)
{
    const QString text = employees->currentText().trimmed();
    // Only a case-sensitive exact match of the trimmed text is accepted; any other text gets
    // G_Msg(29) and stops the add.
    const int entry = employees->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (entry < 0) {
        MessageBox::notice(this, G_Msg(29));
        return std::nullopt;
    }
    QList<qint64> codes;
    // Entry 0, the all-employees line, passes an empty name, so every employee of the department
    // is chosen; any other entry passes its own name. Department 0 again means all departments.
    const DbResult found = Employees(DM->con1()).numbers(entry > 0 ? text : QString(), department->currentIndex() > 0 ? deptNumber(department) : 0, &codes);
    if (!found) {
        MessageBox::notice(this, found.message());
        return std::nullopt;
    }
    return codes;
}

DateTimeValue TfrmRecords::dateTime(const QDateEdit *date, const QTimeEdit *time)
{
    // Midnight of the date plus the time's whole seconds; milliseconds are dropped. Example:
    // 12:00:00 adds 43200 seconds.
    return DateTimeValue::fromDate(date->date()).addSecs(time->time().msecsSinceStartOfDay() / 1000);
}

void TfrmRecords::AddPunches()
{
    const auto employees = targets(m_punchEmployee, m_punchDept);
    if (!employees)
        return;
    ManualPunch punch;
    punch.time = dateTime(m_punchDate, m_punchTime);
    // An empty status box gives -1, which is clamped to 0.
    punch.checkType = qMax(0, m_status->currentIndex());
    punch.reason = m_punchReason->text();
    // A punch already there is skipped; any other refusal stores none of them.
    const DbResult added = PunchesAndLeave(DM->con1()).addManualPunches(*employees, punch, nullptr, [this](int done, int total) {
        // Percent of employees done. Example: 3 of 8 gives 37.5, which rounds to 38.
        m_progress->setValue(qRound(done * 100.0 / total));
    });
    // Success shows entry 1 of list 10, and failure the database's message. The bar reset and the
    // reload run either way.
    MessageBox::notice(this, added ? G_List(10).value(1) : added.message());
    m_progress->setValue(0);
    ReloadList();
}

void TfrmRecords::AddLeave()
{
    const auto employees = targets(m_leaveEmployee, m_leaveDept);
    if (!employees)
        return;
    LeaveEntry leave;
    leave.begin = dateTime(m_leaveStartDate, m_leaveStartTime);
    leave.end = dateTime(m_leaveEndDate, m_leaveEndTime);
    // The same clamp as the punch status.
    leave.leaveClass = qMax(0, m_leaveType->currentIndex());
    leave.reason = m_leaveReason->text();
    leave.hours = m_leaveHours->value();
    // Checked after targets, so an unknown employee is reported first; equal start and end are
    // accepted.
    if (leave.end < leave.begin) {
        MessageBox::notice(this, G_ScreenText(ScreenText::LeaveEndsBeforeStart));
        m_leaveEndDate->setFocus();
        return;
    }
    const DbResult added = PunchesAndLeave(DM->con1()).addLeave(*employees, leave, [this](int done, int total) {
        m_progress->setValue(qRound(done * 100.0 / total));
    });
    // Unlike AddPunches, a successful leave add shows no message.
    if (!added)
        MessageBox::notice(this, added.message());
    m_progress->setValue(0);
    ReloadList();
}

void TfrmRecords::DeleteSelected()
{
    // An empty list or an empty selection does nothing, with no question.
    if (m_model->rowCount() == 0)
        return;
    const QList<qint64> ids = selectedIds(m_grid, m_model);
    if (ids.isEmpty())
        return;
    // The count line names the kind of list on screen; the question lines are joined by newlines,
    // with a blank line before G_Msg(2).
    const ScreenText count = showsLeave() ? ScreenText::LeaveEntryCount : ScreenText::PunchRecordCount;
    if (!MessageBox::confirm(this, QStringList{G_ScreenText(ScreenText::DeleteSelectedAsk), G_ScreenText(count).arg(ids.size()),
                                               QString(), G_Msg(2)}
                                       .join(QLatin1Char('\n'))))
        return;
    PunchesAndLeave records(DM->con1());
    // showsLeave is read again, and the ids came from the list on screen, so they belong to the
    // kind being removed. The reload runs even when removal fails.
    const DbResult removed = showsLeave() ? records.removeLeave(ids) : records.removePunches(ids);
    ReloadList();
    if (!removed)
        MessageBox::notice(this, removed.message());
}

void TfrmRecords::ClearExpired()
{
    // Attendance means punches, and Exception means leave entries.
    const bool punches = m_attendance->isChecked();
    const bool leave = m_exception->isChecked();
    if (!punches && !leave)
        return;
    const QDate day = m_rangeDate->date();
    PunchesAndLeave records(DM->con1());
    qint64 punchCount = 0;
    qint64 leaveCount = 0;
    // Both kinds are counted whatever is ticked; a failed count stops before anything is asked.
    if (const DbResult counted = records.countExpired(day, &punchCount, &leaveCount); !counted) {
        MessageBox::notice(this, counted.message());
        return;
    }
    // An unticked kind stays whatever its count.
    punchCount = punches ? punchCount : 0;
    leaveCount = leave ? leaveCount : 0;
    const QString dayText = G_DateToText(1, DateTimeValue::fromDate(day));
    // Example: only Attendance ticked, 0 old punches and 12 leave entries; the leave count is
    // zeroed, so only the nothing-to-clear notice appears.
    if (punchCount == 0 && leaveCount == 0) {
        MessageBox::notice(this, G_ScreenText(ScreenText::ClearExpiredNothing).arg(dayText));
        return;
    }
    const QStringList question = {G_ScreenText(ScreenText::ClearExpiredAsk).arg(dayText),
                                  G_ScreenText(ScreenText::PunchRecordCount).arg(punchCount),
                                  G_ScreenText(ScreenText::LeaveEntryCount).arg(leaveCount), QString(), G_Msg(2)};
    if (!MessageBox::confirm(this, question.join(QLatin1Char('\n'))))
        return;
    // clearExpired gets both ticks, so an unticked kind is not cleared.
    const DbResult cleared = records.clearExpired(day, punches, leave);
    ReloadList();
    if (!cleared)
        MessageBox::notice(this, cleared.message());
}
