#include "records.h"

#include "datehelpers.h"
#include "datetimevalue.h"
#include "dm.h"
#include "formtranslator.h"
#include "globallists.h"
#include "language.h"
#include "messagebox.h"
#include "querygridmodel.h"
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
#include <QSqlError>
#include <QSqlQuery>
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

QTimeEdit *timeEdit(QWidget *parent, const char *name, QTime time)
{
    auto *edit = named(new QTimeEdit(time, parent), name);
    edit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    return edit;
}

QString deptNumber(const QComboBox *department)
{
    return G_DeptList.isEmpty() || department->currentIndex() < 0 ? QStringLiteral("0") : G_DeptList.value(department->currentIndex());
}

QVariant dateTimeText(const QueryGridModel::Row &row, const char *field)
{
    const auto value = DateTimeValue::fromDbText(row(QString::fromLatin1(field)).toString());
    return value ? G_DateToText(0, *value) : QString();
}

QString idList(const QTableView *grid, const QueryGridModel *model)
{
    QStringList ids;
    for (const QModelIndex &index : grid->selectionModel()->selectedRows())
        ids << QString::number(model->field(index.row(), QStringLiteral("id")).toLongLong());
    return ids.join(QLatin1Char(','));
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
    setColumnsForList();
}

void TfrmRecords::buildLayout()
{
    m_type = named(new QComboBox(this), "cbbType");
    m_filterDept = named(new QComboBox(this), "cbbFilterDept");
    m_filterEmployee = named(new QComboBox(this), "cbbFilterEmployee");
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

    auto *panels = new QStackedWidget(this);
    panels->addWidget(punchGroup);
    panels->addWidget(leaveGroup);

    // Clearing old data.
    auto *clearGroup = named(new QGroupBox(QStringLiteral("Clear Expired Data"), this), "grpClear");
    m_rangeDate = dateEdit(clearGroup, "dtpRange");
    m_attendance = named(new QCheckBox(QStringLiteral("Attendance Record"), clearGroup), "chkAttendance");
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

    connect(m_type, &QComboBox::currentIndexChanged, this, [this, panels](int index) {
        panels->setCurrentIndex(index > 0 ? 1 : 0);
        if (!m_filling)
            ReloadList();
    });
    connect(m_filterDept, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            fillEmployees(m_filterEmployee, m_filterDept);
    });
    connect(m_filterEmployee, &QComboBox::currentTextChanged, this, [this] {
        if (!m_filling)
            ReloadList();
    });
    connect(m_filterDate, &QDateEdit::dateChanged, this, [this] {
        if (!m_filling)
            ReloadList();
    });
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
    m_filling = true;
    G_TranslateForm(this);
    for (QDateEdit *date : {m_filterDate, m_punchDate, m_leaveStartDate, m_leaveEndDate, m_rangeDate}) {
        date->setDisplayFormat(G_ShortDateFormat);
        date->setDate(QDate::currentDate());
    }
    m_type->clear();
    m_type->addItems(G_List(12));
    m_status->clear();
    m_status->addItems(G_List(5));
    m_leaveType->clear();
    m_leaveType->addItems(G_List(3));
    G_LoadDepartments();
    for (QComboBox *department : {m_filterDept, m_punchDept, m_leaveDept}) {
        department->clear();
        department->addItems(G_DeptList.names());
    }
    fillEmployees(m_punchEmployee, m_punchDept);
    fillEmployees(m_leaveEmployee, m_leaveDept);
    fillEmployees(m_filterEmployee, m_filterDept);
    m_filling = false;
    ReloadList();
}

void TfrmRecords::fillEmployees(QComboBox *employees, const QComboBox *department)
{
    const bool wasFilling = m_filling;
    m_filling = true;
    employees->clear();
    employees->addItem(G_Msg(4));
    QSqlQuery q(DM->con1());
    QString sql = QStringLiteral("select name from UserInfo where 1=1 ");
    const bool oneDepartment = department->currentIndex() > 0;
    if (oneDepartment)
        sql += QStringLiteral(" and Deptid = :deptid");
    q.prepare(sql);
    if (oneDepartment)
        q.bindValue(0, deptNumber(department));
    q.exec();
    while (q.next()) {
        const QString name = q.value(0).toString().trimmed();
        if (!name.isEmpty())
            employees->addItem(name);
    }
    employees->setCurrentIndex(0);
    m_filling = wasFilling;
    if (employees == m_filterEmployee && !m_filling)
        ReloadList();
}

bool TfrmRecords::showsLeave() const
{
    return m_type->currentIndex() > 0;
}

QString TfrmRecords::filterClause(QVariantMap &values) const
{
    const QString text = m_filterEmployee->currentText();
    if (text.trimmed().compare(G_Msg(4), Qt::CaseInsensitive) != 0) {
        values.insert(QStringLiteral(":name"), QLatin1Char('%') + text + QLatin1Char('%'));
        return QStringLiteral(" and Name like :name");
    }
    if (m_filterDept->currentIndex() > 0) {
        values.insert(QStringLiteral(":deptid"), deptNumber(m_filterDept));
        return QStringLiteral(" and  Deptid = :deptid");
    }
    return QString();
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
                 const int c = row(QStringLiteral("Checktype")).toInt() % 128;
                 return c >= 0 && c < G_List(5).size() ? QVariant(G_List(5).at(c)) : QVariant(c);
             },
             centre},
            {QStringLiteral("Open door"), QString(),
             [](const Row &row) { return QVariant(G_List(4).value(row(QStringLiteral("OpenDoorFlag")).toInt() != 0 ? 0 : 1)); }, centre},
        });
        return;
    }
    m_model->setColumns({
        {QStringLiteral("UserCode"), QStringLiteral("usercode"), {}, centre},
        {QStringLiteral("Name"), QStringLiteral("name"), {}, centre},
        {QStringLiteral("BeginTime"), QString(), [](const Row &row) { return dateTimeText(row, "Begintime"); }, centre},
        {QStringLiteral("EndTime"), QString(), [](const Row &row) { return dateTimeText(row, "endtime"); }, centre},
        {QStringLiteral("LeaveClass"), QString(), [](const Row &row) { return QVariant(G_List(3).value(row(QStringLiteral("leaveclassid")).toInt())); }, centre},
        {QStringLiteral("Reason"), QStringLiteral("Reason"), {}, Qt::AlignLeft | Qt::AlignVCenter},
    });
}

void TfrmRecords::ReloadList()
{
    QVariantMap values;
    values.insert(QStringLiteral(":sdt"), DateTimeValue::fromDate(m_filterDate->date()).toDbText());
    const QString filter = filterClause(values);
    const QString sql = showsLeave()
        ? QStringLiteral("select b.id,a.usercode,name,Begintime,endtime,leaveclassid,Reason from userinfo a ,userleave b "
                         "where a.usercode = b.userid and b.endtime >= :sdt ") + filter + QStringLiteral(" order by begintime")
        : QStringLiteral("select a.id,userid as usercode,Name,Deptid,CheckTime,Checktype,OpenDoorFlag,sensorid from checkinout a "
                         "left join userinfo b on a.userid =b.usercode where a.checktime>=:sdt ") + filter + QStringLiteral(" order by checktime");
    // The columns and their titles change only with the kind of list, not with each filter.
    const QString gridName = showsLeave() ? QStringLiteral("sdbgrdLeave") : QStringLiteral("sdbgrdRecords");
    if (m_grid->objectName() != gridName || !m_gridTitled) {
        setColumnsForList();
        m_grid->setObjectName(gridName); // the two lists keep their titles under their own keys
        G_TranslateGrid(objectName(), m_grid);
        m_gridTitled = true;
    }
    QSqlQuery q(DM->con1());
    q.prepare(sql);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        q.bindValue(it.key(), it.value());
    q.exec();
    m_model->load(std::move(q));
}

std::optional<QList<qint64>> TfrmRecords::targets(const QComboBox *employees, const QComboBox *department)
{
    const QString text = employees->currentText().trimmed();
    const int entry = employees->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (entry < 0) {
        MessageBox::notice(this, G_Msg(29));
        return std::nullopt;
    }
    QString sql = QStringLiteral("select usercode from userinfo where 1 =1 ");
    QVariant bound;
    if (entry > 0) {
        sql += QStringLiteral(" and Name = :name");
        bound = text;
    } else if (department->currentIndex() > 0) {
        sql += QStringLiteral(" and Deptid = :deptid");
        bound = deptNumber(department);
    }
    QSqlQuery q(DM->con1());
    q.prepare(sql);
    if (bound.isValid())
        q.bindValue(0, bound);
    q.exec();
    QList<qint64> codes;
    while (q.next())
        codes << q.value(0).toLongLong();
    return codes;
}

void TfrmRecords::AddPunches()
{
    const auto employees = targets(m_punchEmployee, m_punchDept);
    if (!employees)
        return;
    const QString checkTime = DateTimeValue::fromDate(m_punchDate->date()).addSecs(m_punchTime->time().msecsSinceStartOfDay() / 1000).toDbText();
    QSqlQuery q(DM->con1());
    q.prepare(QStringLiteral("insert into Checkinout (Userid,CheckTime,CheckType,Sensorid,BackCode,WorkCode,OpenDoorFlag,Reason) "
                             "values (:Userid,:CheckTime,:CheckType,-1,0,0,0,:Reason)"));
    int done = 0;
    for (const qint64 code : *employees) {
        q.bindValue(0, code);
        q.bindValue(1, checkTime);
        q.bindValue(2, qMax(0, m_status->currentIndex()));
        q.bindValue(3, m_punchReason->text());
        q.exec(); // a refused punch (one already there) is skipped
        m_progress->setValue(qRound(++done * 100.0 / employees->size()));
    }
    MessageBox::notice(this, G_List(10).value(1));
    m_progress->setValue(0);
    ReloadList();
}

void TfrmRecords::AddLeave()
{
    const auto employees = targets(m_leaveEmployee, m_leaveDept);
    if (!employees)
        return;
    const QString begin = DateTimeValue::fromDate(m_leaveStartDate->date()).addSecs(m_leaveStartTime->time().msecsSinceStartOfDay() / 1000).toDbText();
    const QString end = DateTimeValue::fromDate(m_leaveEndDate->date()).addSecs(m_leaveEndTime->time().msecsSinceStartOfDay() / 1000).toDbText();
    QSqlQuery q(DM->con1());
    q.prepare(QStringLiteral("insert into UserLeave (Userid,BeginTime,EndTime,LeaveClassid,Reason,LeaveTime) "
                             "values (:Userid,:BeginTime,:EndTime,:LeaveClassid,:Reason,:LeaveTime)"));
    int done = 0;
    for (const qint64 code : *employees) {
        q.bindValue(0, code);
        q.bindValue(1, begin);
        q.bindValue(2, end);
        q.bindValue(3, qMax(0, m_leaveType->currentIndex()));
        q.bindValue(4, m_leaveReason->text());
        q.bindValue(5, m_leaveHours->value());
        if (!q.exec()) {
            MessageBox::notice(this, q.lastError().text());
            break;
        }
        m_progress->setValue(qRound(++done * 100.0 / employees->size()));
    }
    m_progress->setValue(0);
    ReloadList();
}

void TfrmRecords::DeleteSelected()
{
    if (m_model->rowCount() == 0)
        return;
    const QString ids = idList(m_grid, m_model);
    if (ids.isEmpty())
        return;
    QSqlQuery q(DM->con1());
    q.exec(QStringLiteral("delete from %1 where id in (%2)").arg(showsLeave() ? QStringLiteral("userleave") : QStringLiteral("checkinout"), ids));
    ReloadList();
}

void TfrmRecords::ClearExpired()
{
    const QString dayStart = DateTimeValue::fromDate(m_rangeDate->date()).toDbText();
    QSqlQuery q(DM->con1());
    if (m_attendance->isChecked()) {
        q.prepare(QStringLiteral("delete from checkinout where checktime <= :checktime "));
        q.bindValue(0, dayStart);
        q.exec();
    }
    if (m_exception->isChecked()) {
        q.prepare(QStringLiteral("delete from userleave where endtime <= :checktime "));
        q.bindValue(0, dayStart);
        q.exec();
    }
    ReloadList();
}
