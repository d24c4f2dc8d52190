#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

class MemTable;

/**
 * The functions the report layouts call. fr_dateweek, fr_weekinc and fr_BreakHours
 * remember a value between calls; a run clears them.
 */
class ReportFunctions
{
public:
    // `users` is the employee table the lookups read; it is indexed once here.
    explicit ReportFunctions(const MemTable *users = nullptr);
    void clear();

    // s when it differs from the remembered value (which it becomes), else empty.
    QString fr_dateweek(const QString &s);
    QString fr_weekinc(const QString &s);
    static QString fr_datetime(double days, int style);
    // Hours from the remembered out time to `in`, or "0"; `out` becomes the remembered value.
    QString fr_BreakHours(const QString &in, const QString &out);
    QString fr_GetDept(const QString &userCode) const;
    QString fr_GetName(const QString &userCode) const;
    static QString fr_GetDeptFId(const QString &deptId);
    static QVariant fr_GetLeave(const QString &leaveClass);

private:
    QString userField(const QString &userCode, int field) const;

    const MemTable *m_users;
    QHash<QString, int> m_userRows; // the first row of each employee number
    QString m_date;
    QString m_week;
    QString m_breakOut;
};
