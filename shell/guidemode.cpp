#include "guidemode.h"

#include "dm.h"
#include "employees.h"
#include "globallists.h"
#include "listloaders.h"
#include "messagebox.h"
#include "punchesandleave.h"
#include "sectionhost.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QHeaderView>
#include <QTableView>
#include <QVariant>


namespace {

const char *const rememberedRowProperty = "tag";

QString countText(const DbResult &result, qint64 count)
{
    return result ? QString::number(count) : QString();
}

} // namespace

TFrmGuideMode::TFrmGuideMode(SectionHost *host, QWidget *parent)
    : QWidget(parent)
    , m_host(host)
{
    resize(900, 480);
}

void TFrmGuideMode::DiscardSections(int flags)
{
    if (m_host)
        m_host->discardCachedSections(flags);
    RefreshCounters();
}

void TFrmGuideMode::OnLeaveSection()
{
}

void TFrmGuideMode::OnEnterSection()
{
}

void TFrmGuideMode::DepartmentsChanged()
{
    if (const DbResult loaded = G_LoadDepartments(); !loaded)
        MessageBox::notice(this, loaded.message());
    DiscardSections(SectionFlag::AllButEmployee);
}

void TFrmGuideMode::RefreshCounters()
{
    if (!m_host || !DM || !DM->isOpen())
        return;
    qint64 employees = 0;
    qint64 records = 0;
    const DbResult employeesCounted = Employees(DM->con1()).count(&employees);
    const DbResult recordsCounted = PunchesAndLeave(DM->con1()).countPunches(&records);
    m_host->showCounters(countText(employeesCounted, employees), countText(recordsCounted, records));
}

void TFrmGuideMode::DevicesChanged()
{
    if (const DbResult loaded = G_LoadDevices(); !loaded)
        MessageBox::notice(this, loaded.message());
    if (m_host)
        m_host->rebuildDeviceTiles();
}

void TFrmGuideMode::OnDevicesReloaded()
{
}

void TFrmGuideMode::PaintStripedRow(QTableView *grid)
{
    QPalette palette = grid->palette();
    palette.setColor(QPalette::AlternateBase, QColor::fromRgb(G_GridStripeColor));
    grid->setPalette(palette);
    grid->setAlternatingRowColors(true);
    // Compact one-line rows, as a list of records reads best.
    grid->setWordWrap(false);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
}

void TFrmGuideMode::SetupGrid(QTableView *grid, int selectionMode)
{
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(static_cast<QAbstractItemView::SelectionMode>(selectionMode));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    PaintStripedRow(grid);
}

void TFrmGuideMode::SelectGridRows(QTableView *grid, bool all, int clickedRow, bool shiftHeld)
{
    if (all) {
        grid->setUpdatesEnabled(false);
        grid->selectAll();
        grid->setUpdatesEnabled(true);
        return;
    }
    const QVariant remembered = grid->property(rememberedRowProperty);
    if (shiftHeld && remembered.isValid() && grid->model() && grid->selectionModel()) {
        const int from = qMin(remembered.toInt(), clickedRow);
        const int to = qMax(remembered.toInt(), clickedRow);
        QAbstractItemModel *model = grid->model();
        const QItemSelection range(model->index(from, 0), model->index(to, model->columnCount() - 1));
        grid->selectionModel()->select(range, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    grid->setProperty(rememberedRowProperty, clickedRow);
}
