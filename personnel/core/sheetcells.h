#pragma once

#include <QList>
#include <QString>
#include <QStringList>

/**
 * The cells of a worksheet as texts, row by row: row 0 is the sheet's row 1. A number is
 * written as a spreadsheet shows it in its general format (a whole number without a
 * decimal point). Rows may be shorter than others; a missing cell is empty.
 */
struct SheetCells
{
    QList<QStringList> rows;

    int rowCount() const { return static_cast<int>(rows.size()); }
    int columnCount() const
    {
        qsizetype widest = 0;
        for (const QStringList &row : rows)
            widest = qMax(widest, row.size());
        return static_cast<int>(widest);
    }
    // The cell at zero-based row and column; empty outside the sheet.
    QString cell(int row, int column) const
    {
        return row >= 0 && row < rows.size() ? rows.at(row).value(column) : QString();
    }
    void set(int row, int column, const QString &text)
    {
        while (rows.size() <= row)
            rows.append(QStringList());
        QStringList &cells = rows[row];
        while (cells.size() <= column)
            cells.append(QString());
        cells[column] = text;
    }
};
