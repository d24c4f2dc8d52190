#pragma once

#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariant>

/**
 * An in-memory working table read by field name: the result of an attendance run. Numbers
 * are kept as numbers and printed in the general format (generalNumber); texts as texts.
 */
class MemTable
{
public:
    MemTable() = default;
    // numericFields start at 0 in a new row; the others start empty.
    MemTable(QStringList fields, const QStringList &numericFields);

    const QStringList &fields() const { return m_fields; }
    int fieldIndex(const QString &name) const; // -1 when unknown (names ignore case)
    int rowCount() const { return static_cast<int>(m_rows.size()); }
    void clear() { m_rows.clear(); }

    // Appends a row with the starting values and returns its index.
    int append();
    void removeLast() { m_rows.removeLast(); }
    void set(int row, int field, const QVariant &value) { m_rows[row][field] = value; }
    void set(int row, const QString &name, const QVariant &value) { set(row, fieldIndex(name), value); }
    void add(int row, int field, double amount) { m_rows[row][field] = m_rows[row][field].toDouble() + amount; }
    const QVariant &value(int row, int field) const { return m_rows.at(row).at(field); }
    QVariant value(int row, const QString &name) const;
    // The value as it prints: numbers in the general format.
    QString text(int row, int field) const;
    QString text(int row, const QString &name) const;

    // At most 15 significant digits, no trailing zeros, "." as the decimal separator.
    static QString generalNumber(double value);

private:
    QStringList m_fields;
    QHash<QString, int> m_index;
    QVariantList m_start;
    QList<QVariantList> m_rows;
};
