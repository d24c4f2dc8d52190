#pragma once

#include <QWidget>

class QAbstractButton;
class QTableView;
class SectionHost;

/**
 * The base of every section form of the main window. A section is created on first use,
 * kept while the operator switches sections, and freed when another section discards it
 * because the data it shows changed.
 */
class TFrmGuideMode : public QWidget
{
    Q_OBJECT

public:
    explicit TFrmGuideMode(SectionHost *host, QWidget *parent = nullptr);

    // Frees the cached sections of the flags (SectionFlag), then refreshes the counters.
    virtual void DiscardSections(int flags);
    // Called just before another section is shown and when the main window closes.
    virtual void OnLeaveSection();
    // Called right after the section was shown.
    virtual void OnEnterSection();
    // Reloads the department list and discards every section but Employee.
    virtual void DepartmentsChanged();
    // Counts employees and punches into the footer buttons.
    virtual void RefreshCounters();
    // Reloads the terminal list and rebuilds the Devices section's tiles.
    virtual void DevicesChanged();
    // Called on the Devices section after the terminal list was reloaded.
    virtual void OnDevicesReloaded();

    // Paints every other row of the grid in the stripe colour (selection wins).
    static void PaintStripedRow(QTableView *grid);
    // The look of every list of the program: whole rows selected in the given mode, no
    // editing in place, no row numbers, the last column filling the width, stripes; Tab
    // moves on to the next control instead of from cell to cell.
    static void SetupGrid(QTableView *grid, int selectionMode);
    // Enter presses `save` and Escape presses `cancel` (when given) while the focus is inside
    // the edit panel.
    static void BindEditKeys(QWidget *panel, QAbstractButton *save, QAbstractButton *cancel);
    // Puts the focus on the first field of the panel that takes it.
    static void FocusFirstField(QWidget *panel);
    // Widens a grid column to hold a date and time in the configured format.
    static void FitDateTimeColumn(QTableView *grid, int column);
    // With all set selects every row. Otherwise called on a click on `clickedRow`: with
    // Shift held the rows between the remembered row and the clicked one are selected;
    // the clicked row becomes the remembered one.
    static void SelectGridRows(QTableView *grid, bool all, int clickedRow = -1, bool shiftHeld = false);

protected:
    SectionHost *host() const { return m_host; }

private:
    SectionHost *m_host;
};
