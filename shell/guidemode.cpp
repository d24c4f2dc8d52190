#include "guidemode.h"

#include "dm.h"
#include "globallists.h"
#include "sectionhost.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QSqlQuery>
#include <QHeaderView>
#include <QTableView>
#include <QVariant>

namespace {

const char *const rememberedRowProperty = "tag";

QString countOf(const QString &sql)
{
    QSqlQuery &q = DM->Qry();
    if (!q.exec(sql) || !q.next())
        return QString();
    const QString count = q.value(0).toString();
    q.finish();
    return count;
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
    G_LoadDepartments();
    DiscardSections(SectionFlag::AllButEmployee);
}

void TFrmGuideMode::RefreshCounters()
{
    if (!m_host || !DM || !DM->isOpen())
        return;
    const QString employees = countOf(QStringLiteral("select count(*) as aluser from userinfo where 1=1"));
    const QString records = countOf(QStringLiteral("select count(*) as alrec from checkinout where 1=1"));
    m_host->showCounters(employees, records);
}

void TFrmGuideMode::DevicesChanged()
{
    G_LoadDevices();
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
