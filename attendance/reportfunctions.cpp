/*
 * Helper functions the report layouts call while they print lines. The constructor indexes the
 * employee table by employee number once, so a name or department lookup is one hash find and then
 * a read of that row; an unknown number gives an empty text. fr_dateweek, fr_weekinc and
 * fr_BreakHours compare with, or keep, a value from the previous call. Callers reset them with
 * clear() or by passing empty texts when a group starts.
 */
#include "reportfunctions.h"

#include "datehelpers.h"
#include "globallists.h"
#include "language.h"
#include "reporttables.h"
#include "roundclock.h"

#include <QTime>

ReportFunctions::ReportFunctions(const MemTable *users)
    : m_users(users)
{
    if (!m_users)
        return;
    m_userRows.reserve(m_users->rowCount());
    // Backwards, so that a number listed twice finds its first row.
    for (int row = m_users->rowCount() - 1; row >= 0; --row)
        m_userRows.insert(m_users->textValue(row, UserField::UserCode), row);
}

void ReportFunctions::clear()
{
    m_date.clear();
    m_week.clear();
    m_breakOut.clear();
}

QString ReportFunctions::fr_dateweek(const QString &s)
{
    // Example: calls with "Mon", "Mon", "Tue" return "Mon", an empty text, then "Tue", so a date
    // prints only on its first row.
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
    // The first call after a reset has no remembered out time and gives "0". Times that do not
    // parse as H:mm also give "0".
    if (!m_breakOut.isEmpty() && !out.isEmpty() && !in.isEmpty()) {
        const QTime from = QTime::fromString(m_breakOut, QStringLiteral("H:mm"));
        const QTime to = QTime::fromString(in, QStringLiteral("H:mm"));
        if (from.isValid() && to.isValid())
            result = MemTable::generalNumber(G_RoundTo2(from.secsTo(to) / 3600.0));
    }
    m_breakOut = out;
    return result;
}

QString ReportFunctions::userField(const QString &userCode, int field) const
{
    const auto row = m_userRows.constFind(userCode);
    return row == m_userRows.constEnd() ? QString() : m_users->text(*row, field);
}

QString ReportFunctions::fr_GetDept(const QString &userCode) const
{
    return userField(userCode, static_cast<int>(UserField::DeptName));
}

QString ReportFunctions::fr_GetName(const QString &userCode) const
{
    return userField(userCode, static_cast<int>(UserField::Name));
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
