#include "memtable.h"

#include <cmath>

MemTable::MemTable(QStringList fields, const QStringList &numericFields)
    : m_fields(std::move(fields))
{
    for (int i = 0; i < m_fields.size(); ++i) {
        m_index.insert(m_fields.at(i).toLower(), i);
        m_start << (numericFields.contains(m_fields.at(i)) ? QVariant(0.0) : QVariant(QString()));
    }
}

int MemTable::fieldIndex(const QString &name) const
{
    return m_index.value(name.toLower(), -1);
}

int MemTable::append()
{
    m_rows.append(m_start);
    return static_cast<int>(m_rows.size()) - 1;
}

QVariant MemTable::value(int row, const QString &name) const
{
    const int field = fieldIndex(name);
    return field < 0 ? QVariant() : value(row, field);
}

QString MemTable::generalNumber(double value)
{
    if (value == 0 || !std::isfinite(value))
        return QStringLiteral("0");
    return QString::number(value, 'g', 15);
}

QString MemTable::text(int row, int field) const
{
    const QVariant &v = value(row, field);
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
        return generalNumber(v.toDouble());
    return v.toString();
}

QString MemTable::text(int row, const QString &name) const
{
    const int field = fieldIndex(name);
    return field < 0 ? QString() : text(row, field);
}
