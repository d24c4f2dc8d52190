#pragma once

#include "dbresult.h"
#include "gridrows.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

struct HolidayRow
{
    qint64 id = 0;
    QString name;    // null when the row has none
    QDate start;     // invalid when the stored date cannot be read
    int days = 0;
    bool perYear = false;
};

// The holidays (table Holiday).
class Holidays
{
public:
    explicit Holidays(QSqlDatabase db);

    // Every holiday, in table order, for a grid.
    GridRows select() const;
    // Every holiday, by first day.
    DbResult list(QList<HolidayRow> *holidays) const;
    DbResult add(const QString &name, const QDate &start, int days, bool perYear);
    /**
     * *taken tells whether a holiday of that name (compared without regard to case)
     * already starts on that day, or, when both recur every year, on that month and day.
     */
    DbResult isTaken(const QString &name, const QDate &start, bool perYear, bool *taken) const;
    DbResult remove(qint64 id);

private:
    QSqlDatabase m_db;
};
