#include "reportscreen.h"

#include "csvwriter.h"
#include "datehelpers.h"
#include "dm.h"
#include "employees.h"
#include "filedialogs.h"
#include "formtranslator.h"
#include "globallists.h"
#include "language.h"
#include "messagebox.h"
#include "querygridmodel.h"
#include "reportwriters.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

template<typename T>
T *named(T *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

} // namespace

TReportScreen::TReportScreen(int salaryType, const QList<QPair<ReportLayout, const char *>> &layouts, SectionHost *host, QWidget *parent)
    : TFrmGuideMode(host, parent)
    , m_salaryType(salaryType)
{
    buildLayout(layouts);
}

void TReportScreen::buildLayout(const QList<QPair<ReportLayout, const char *>> &layouts)
{
    m_dept = named(new QComboBox(this), QStringLiteral("cbbDept"));
    m_employee = named(new QComboBox(this), QStringLiteral("cbbEmployee"));
    m_employee->setEditable(true);
    m_employee->setInsertPolicy(QComboBox::NoInsert);
    m_from = named(new QDateEdit(this), QStringLiteral("dtpFrom"));
    m_from->setCalendarPopup(true);
    m_to = named(new QDateEdit(this), QStringLiteral("dtpTo"));
    m_to->setCalendarPopup(true);
    m_run = named(new QPushButton(QStringLiteral("Run Report"), this), QStringLiteral("btnRun"));
    m_hint = named(new QLabel(QStringLiteral("Please run report at first!"), this), QStringLiteral("lblHint"));
    m_hint->setStyleSheet(QStringLiteral("color: red;"));
    auto label = [this](const char *name, const char *text) { return named(new QLabel(QString::fromLatin1(text), this), QString::fromLatin1(name)); };
    auto *filters = new QGridLayout;
    filters->addWidget(label("lblDept", "Department"), 0, 0);
    filters->addWidget(m_dept, 0, 1);
    filters->addWidget(label("lblEmployee", "Employee"), 1, 0);
    filters->addWidget(m_employee, 1, 1);
    filters->addWidget(label("lblFrom", "From"), 2, 0);
    filters->addWidget(m_from, 2, 1);
    filters->addWidget(label("lblTo", "To"), 3, 0);
    filters->addWidget(m_to, 3, 1);
    filters->addWidget(m_run, 4, 1);
    filters->addWidget(m_hint, 5, 0, 1, 2);

    auto *buttons = new QGridLayout;
    int row = 0;
    for (const auto &[layout, caption] : layouts) {
        auto *show = named(new QPushButton(QString::fromLatin1(caption), this), QStringLiteral("btnReport%1").arg(row + 1));
        auto *excel = named(new QToolButton(this), QStringLiteral("btnExcel%1").arg(row + 1));
        excel->setText(QStringLiteral("XLSX"));
        auto *csv = named(new QToolButton(this), QStringLiteral("btnCsv%1").arg(row + 1));
        csv->setText(QStringLiteral("CSV"));
        const ReportLayout chosen = layout;
        connect(show, &QPushButton::clicked, this, [this, chosen] { ShowReport(chosen, Output::Preview); });
        connect(excel, &QToolButton::clicked, this, [this, chosen] { ShowReport(chosen, Output::Excel); });
        connect(csv, &QToolButton::clicked, this, [this, chosen] { ShowReport(chosen, Output::Csv); });
        buttons->addWidget(show, row, 0);
        buttons->addWidget(excel, row, 1);
        buttons->addWidget(csv, row, 2);
        m_reportButtons << show;
        m_exportButtons << excel << csv;
        ++row;
    }
    auto *left = new QVBoxLayout;
    left->addLayout(filters);
    left->addSpacing(12);
    left->addLayout(buttons);
    left->addStretch(1);

    m_model = new QueryGridModel(this);
    using Row = QueryGridModel::Row;
    const bool hourly = m_salaryType != 1;
    m_model->setColumns({
        {QStringLiteral("UserCode"), QStringLiteral("usercode"), {}, Qt::AlignCenter},
        {QStringLiteral("Name"), QStringLiteral("name"), {}, Qt::AlignCenter},
        {QStringLiteral("Dept"), QString(), [](const Row &r) { return QVariant(G_DeptNameOf(r(QStringLiteral("deptid")).toString())); }, Qt::AlignCenter},
        {QStringLiteral("Card No."), QString(),
         [](const Row &r) {
             const QString card = r(QStringLiteral("cardnum")).toString();
             return QVariant(card == QLatin1String("-1") ? QString() : card);
         },
         Qt::AlignCenter},
        {QStringLiteral("Open Door"), QString(),
         [hourly](const Row &r) {
             int index = r(QStringLiteral("Opendoor")).toInt();
             if (hourly && (index < 0 || index > 1))
                 index = 0;
             return QVariant(G_List(4).value(index));
         },
         Qt::AlignCenter},
        {QStringLiteral("Scheduled"), QString(),
         [this](const Row &r) {
             const QSqlRecord *rule = m_rules.ruleFor(r(QStringLiteral("classid")).toLongLong());
             return QVariant(rule ? rule->value(QStringLiteral("ClassName")).toString() : QString());
         },
         Qt::AlignCenter},
    });
    m_grid = named(new QTableView(this), QStringLiteral("sdbgrdDB_User"));
    m_grid->setModel(m_model);
    SetupGrid(m_grid, QAbstractItemView::ExtendedSelection);
    m_progress = named(new QProgressBar(this), QStringLiteral("sgProgress"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);

    auto *body = new QHBoxLayout;
    body->addLayout(left, 2);
    body->addWidget(m_grid, 5);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(m_progress);

    connect(m_run, &QPushButton::clicked, this, &TReportScreen::RunReport);
    connect(m_dept, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_loading)
            LoadEmployees(true);
    });
    connect(m_employee, &QComboBox::currentTextChanged, this, [this] {
        if (!m_loading)
            LoadEmployees(false);
    });
    setReportButtonsEnabled(false);
}

void TReportScreen::showEvent(QShowEvent *event)
{
    TFrmGuideMode::showEvent(event);
    m_loading = true;
    G_TranslateForm(this);
    m_from->setDisplayFormat(G_ShortDateFormat);
    m_to->setDisplayFormat(G_ShortDateFormat);
    proposeDates();
    if (const DbResult loaded = m_rules.load(DM->con1(), m_salaryType); !loaded)
        MessageBox::notice(this, loaded.message());
    m_dept->clear();
    m_dept->addItems(G_DeptList.names());
    m_dept->setCurrentIndex(0);
    m_loading = false;
    LoadEmployees(true);
    setReportButtonsEnabled(false);
}

void TReportScreen::setReportButtonsEnabled(bool enabled)
{
    for (QPushButton *b : std::as_const(m_reportButtons))
        b->setEnabled(enabled);
    for (QToolButton *b : std::as_const(m_exportButtons))
        b->setEnabled(enabled);
}

void TReportScreen::LoadEmployees(bool refill)
{
    const qint64 dept = G_DeptList.isEmpty() || m_dept->currentIndex() < 0 ? 0 : G_DeptList.value(m_dept->currentIndex()).toLongLong();
    const QString text = employeeFilterText();
    const bool byName = !refill && text != G_Msg(4) && text.compare(m_employee->itemText(0), Qt::CaseInsensitive) != 0;
    const DbResult listed = m_model->load(Employees(DM->con1()).select(AttendanceRun::employeeFilter(dept, byName ? text : QString())));
    if (!listed)
        MessageBox::notice(this, listed.message());
    if (refill) {
        m_loading = true;
        m_employee->clear();
        m_employee->addItem(G_Msg(4));
        for (int row = 0; row < m_model->rowCount(); ++row) {
            const QString name = m_model->field(row, QStringLiteral("name")).toString().trimmed();
            if (!name.isEmpty())
                m_employee->addItem(name);
        }
        m_employee->setCurrentIndex(0);
        m_loading = false;
    }
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, 0));
}

QList<ReportEmployee> TReportScreen::gridEmployees() const
{
    QList<ReportEmployee> employees;
    for (int row = 0; row < m_model->rowCount(); ++row)
        employees.append({m_model->field(row, QStringLiteral("usercode")).toLongLong(), m_model->field(row, QStringLiteral("name")).toString(),
                          m_model->field(row, QStringLiteral("deptid")).toLongLong(), m_model->field(row, QStringLiteral("classid")).toLongLong(),
                          m_model->field(row, QStringLiteral("Pay")).toDouble()});
    return employees;
}

void TReportScreen::RunReport()
{
    const QDate from = m_from->date();
    const QDate to = m_to->date();
    if (from > to)
        return;
    m_run->setEnabled(false);
    m_grid->setUpdatesEnabled(false);
    AttendanceInputs inputs = AttendanceInputs::ofProgram();
    inputs.salaryType = m_salaryType;
    AttendanceRun run(inputs);
    const DbResult ran = run.run(gridEmployees(), from, to, m_tables, [this](int percent) {
        m_progress->setValue(percent);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    m_grid->setUpdatesEnabled(true);
    m_run->setEnabled(true);
    if (!ran) {
        MessageBox::notice(this, ran.message());
        m_progress->setValue(0);
        return;
    }
    m_runFrom = from;
    m_runTo = to;
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, 0));
    setReportButtonsEnabled(true);
    m_hint->clear();
    MessageBox::notice(this, G_List(10).value(1));
    m_progress->setValue(0);
}

void TReportScreen::ShowReport(ReportLayout layout, Output output)
{
    if (m_tables.MemUser.rowCount() == 0) {
        MessageBox::notice(this, G_Msg(27) + QLatin1Char(' ') + m_run->text());
        return;
    }
    const ReportDocument doc = G_BuildReport(layout, m_tables, m_runFrom, m_runTo, objectName());
    QString error;
    switch (output) {
    case Output::Preview: {
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageOrientation(doc.columnCount() > 8 ? QPageLayout::Landscape : QPageLayout::Portrait);
        QPrintPreviewDialog preview(&printer, this);
        preview.setWindowTitle(doc.lines.isEmpty() ? QString() : doc.lines.first().cells.value(0));
        connect(&preview, &QPrintPreviewDialog::paintRequested, this, [&doc](QPrinter *p) { G_PaintReport(doc, *p); });
        preview.resize(1000, 720);
        preview.exec();
        return;
    }
    case Output::Csv: {
        const QString path = FileDialogs::saveFileName(this, QStringLiteral("CSV File (*.csv)"), QStringLiteral("csv"));
        if (!path.isEmpty() && !G_WriteTextFile(path, G_ReportToCsv(doc), &error))
            MessageBox::notice(this, error);
        return;
    }
    case Output::Excel: {
        // The workbook is a real .xlsx file, so it is offered under that name.
        const QString path = FileDialogs::saveFileName(this, QStringLiteral("Microsoft Excel File (*.xlsx)"), QStringLiteral("xlsx"));
        if (path.isEmpty())
            return;
        if (G_WriteReportXlsx(doc, path, &error))
            FileDialogs::openWithDesktop(path);
        else
            MessageBox::notice(this, error);
        return;
    }
    }
}
