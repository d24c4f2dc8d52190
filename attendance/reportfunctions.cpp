#include "reportfunctions.h"

#include "datehelpers.h"
#include "globallists.h"
#include "language.h"
#include "memtable.h"
#include "roundclock.h"

#include <QTime>

ReportFunctions::ReportFunctions(const MemTable *users)
    : m_users(users)
{
}

void ReportFunctions::clear()
{
    m_date.clear();
    m_week.clear();
    m_breakOut.clear();
}

QString ReportFunctions::fr_dateweek(const QString &s)
{
    if (s == m_date)
        return QString();
    m_date = s;
    return s;
}

QString ReportFunctions::fr_weekinc(const QString &s)
{
    if (s == m_week)
        return QString();
    m_week = s;
    return s;
}

QString ReportFunctions::fr_datetime(double days, int style)
{
    return G_DateToText(style, DateTimeValue::fromDays(days));
}

QString ReportFunctions::fr_BreakHours(const QString &in, const QString &out)
{
    QString result = QStringLiteral("0");
    if (!m_breakOut.isEmpty() && !out.isEmpty() && !in.isEmpty()) {
        const QTime from = QTime::fromString(m_breakOut, QStringLiteral("H:mm"));
        const QTime to = QTime::fromString(in, QStringLiteral("H:mm"));
        if (from.isValid() && to.isValid())
            result = MemTable::generalNumber(G_RoundTo2(from.secsTo(to) / 3600.0));
    }
    m_breakOut = out;
    return result;
}

QString ReportFunctions::userField(const QString &userCode, const QString &field) const
{
    if (!m_users)
        return QString();
    for (int row = 0; row < m_users->rowCount(); ++row) {
        if (m_users->text(row, QStringLiteral("UserCode")) == userCode)
            return m_users->text(row, field);
    }
    return QString();
}

QString ReportFunctions::fr_GetDept(const QString &userCode) const
{
    return userField(userCode, QStringLiteral("DeptName"));
}

QString ReportFunctions::fr_GetName(const QString &userCode) const
{
    return userField(userCode, QStringLiteral("Name"));
}

QString ReportFunctions::fr_GetDeptFId(const QString &deptId)
{
    return G_DeptNameOf(deptId);
}

QVariant ReportFunctions::fr_GetLeave(const QString &leaveClass)
{
    bool whole = false;
    const int k = leaveClass.toInt(&whole);
    if (!whole)
        return QVariant();
    return G_List(3).value(k);
}
