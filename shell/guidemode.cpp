/*
 * Base widget for the main window's sections, plus static helpers the sections share for grids and
 * edit panels. A section reaches the main window only through the SectionHost pointer: discarding
 * sections, showing counters and rebuilding device tiles go through it, and each step is skipped
 * when the host is null. The enter, leave and device-reload hooks do nothing here. SelectGridRows
 * keeps a grid's last clicked row on the grid itself as a dynamic property, so each grid has its
 * own anchor.
 */
#include "guidemode.h"

#include "datehelpers.h"
#include "datetimevalue.h"
#include "dm.h"
#include "employees.h"
#include "globallists.h"
#include "listloaders.h"
#include "messagebox.h"
#include "punchesandleave.h"
#include "sectionhost.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QHeaderView>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QStyle>
#include <QTableView>
#include <QVariant>


namespace {

// Dynamic property under which SelectGridRows keeps a grid's last clicked row.
const char *const rememberedRowProperty = "tag";

// A failed count shows as empty text rather than as a zero.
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
    // Runs even without a host; RefreshCounters itself returns early without a host or an open
    // database.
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
    // A failed reload is reported but does not stop the discard.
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
    // Both counts are attempted even when the first fails; each failure blanks only its own
    // button.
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
    // G_GridStripeColor is read as a QRgb value.
    palette.setColor(QPalette::AlternateBase, QColor::fromRgb(G_GridStripeColor));
    grid->setPalette(palette);
    grid->setAlternatingRowColors(true);
    // Compact one-line rows, as a list of records reads best.
    grid->setWordWrap(false);
    // Row height is the font's line height plus 6 pixels: 16-pixel text gives 22-pixel rows.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
}

void TFrmGuideMode::SetupGrid(QTableView *grid, int selectionMode)
{
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The int is cast straight to the Qt enum, so callers pass a QAbstractItemView::SelectionMode
    // value.
    grid->setSelectionMode(static_cast<QAbstractItemView::SelectionMode>(selectionMode));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setTabKeyNavigation(false);
    PaintStripedRow(grid);
}

void TFrmGuideMode::BindEditKeys(QWidget *panel, QAbstractButton *save, QAbstractButton *cancel)
{
    // Each shortcut is owned by the panel and fires only while the focus is inside it. A disabled
    // button is not clicked, so Enter does nothing while Save is greyed out.
    auto bind = [panel](const QKeySequence &key, QAbstractButton *button) {
        auto *shortcut = new QShortcut(key, panel);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(shortcut, &QShortcut::activated, button, [button] {
            if (button->isEnabled())
                button->click();
        });
    };
    // Both the main Return key and the keypad Enter save.
    bind(QKeySequence(Qt::Key_Return), save);
    bind(QKeySequence(Qt::Key_Enter), save);
    if (cancel)
        bind(QKeySequence(Qt::Key_Escape), cancel);
}

void TFrmGuideMode::FocusFirstField(QWidget *panel)
{
    // The first field is the one that stands first on screen: top to bottom, left to right.
    QWidget *first = nullptr;
    QPoint firstAt;
    for (QWidget *w : panel->findChildren<QWidget *>()) {
        // Disabled and hidden widgets are skipped, as are those without Tab focus and all push and
        // tool buttons, so a button is not picked as the first field.
        if (!w->isEnabled() || !w->isVisibleTo(panel) || !(w->focusPolicy() & Qt::TabFocus) || qobject_cast<QPushButton *>(w)
            || qobject_cast<QToolButton *>(w))
            continue;
        const QPoint at = w->mapTo(panel, QPoint(0, 0));
        // Fields at (10,40) and (200,20): the second wins because it is higher. At equal heights
        // the leftmost wins.
        if (!first || at.y() < firstAt.y() || (at.y() == firstAt.y() && at.x() < firstAt.x())) {
            first = w;
            firstAt = at;
        }
    }
    if (first)
        first->setFocus(Qt::TabFocusReason);
}

void TFrmGuideMode::FitDateTimeColumn(QTableView *grid, int column)
{
    // The widest digits of a late date and time, in the configured format.
    const QString sample = G_DateToText(0, DateTimeValue::fromDate(QDate(2088, 12, 28)).addSecs(20 * 3600 + 58 * 60 + 58));
    // Padding is twice the focus frame margin plus 1, plus 12: a margin of 2 gives 2*(2+1)+12 = 18
    // pixels.
    const int margins = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1) + 12;
    const int width = grid->fontMetrics().horizontalAdvance(sample) + margins;
    // The column only widens.
    if (grid->columnWidth(column) < width)
        grid->setColumnWidth(column, width);
}

void TFrmGuideMode::SelectGridRows(QTableView *grid, bool all, int clickedRow, bool shiftHeld)
{
    if (all) {
        // Updates are off around selectAll so the grid repaints once afterwards.
        grid->setUpdatesEnabled(false);
        grid->selectAll();
        grid->setUpdatesEnabled(true);
        return;
    }
    const QVariant remembered = grid->property(rememberedRowProperty);
    // On the first click, or without Shift, nothing is selected here.
    if (shiftHeld && remembered.isValid() && grid->model() && grid->selectionModel()) {
        // Remembered row 7 and clicked row 3 select rows 3 to 7 across all columns, added to the
        // existing selection.
        const int from = qMin(remembered.toInt(), clickedRow);
        const int to = qMax(remembered.toInt(), clickedRow);
        QAbstractItemModel *model = grid->model();
        const QItemSelection range(model->index(from, 0), model->index(to, model->columnCount() - 1));
        grid->selectionModel()->select(range, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Every click without `all` moves the anchor, with or without Shift, so the next Shift-click
    // extends from here.
    grid->setProperty(rememberedRowProperty, clickedRow);
}
