#pragma once

#include "textpool.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <type_traits>

/**
 * An in-memory working table: the result of an attendance run, read by field (an enum of
 * the table, see reporttables.h) or by name. Each field has a kind: texts are kept once in
 * a pool shared by the tables of a run, numbers as numbers. A number prints in the general
 * format (generalNumber); an optional number may also be empty.
 */
class MemTable
{
public:
    enum class Kind { Text, Number, OptionalNumber };
    struct Field
    {
        const char *name;
        Kind kind;
    };

    MemTable() = default;
    // Number fields start at 0 in a new row; texts and optional numbers start empty.
    MemTable(const QList<Field> &fields, std::shared_ptr<TextPool> pool);

    QStringList fields() const;
    int fieldCount() const { return static_cast<int>(m_columns.size()); }
    Kind kind(int field) const { return m_columns.at(field).kind; }
    int fieldIndex(const QString &name) const; // -1 when unknown (names ignore case)
    int rowCount() const { return m_rows; }
    void clear();
    void reserve(int rows);

    // Appends a row with the starting values and returns its index.
    int append();
    void removeLast();

    TextPool &pool() const { return *m_pool; }

    // By field number; the enum overloads below are what the calculation and layouts use.
    void setText(int row, int field, const QString &text) { setTextId(row, field, m_pool->intern(text)); }
    void setTextId(int row, int field, quint32 id) { m_columns[field].ids[row] = id; }
    void setNumber(int row, int field, double value) { m_columns[field].numbers[row] = value; }
    void setEmpty(int row, int field);
    void add(int row, int field, double amount) { m_columns[field].numbers[row] += amount; }
    // A number field's value (0 when empty); 0 for a text field.
    double number(int row, int field) const;
    quint32 textId(int row, int field) const { return m_columns.at(field).ids.at(row); }
    // A text field's text; empty for number fields.
    const QString &textValue(int row, int field) const;
    bool isEmpty(int row, int field) const;
    // The value as it prints: numbers in the general format.
    QString text(int row, int field) const;
    QString text(int row, const QString &name) const;

    template<typename F, typename = std::enable_if_t<std::is_enum_v<F>>>
    void setText(int row, F field, const QString &text) { setText(row, static_cast<int>(field), text); }
    template<typename F, typename = std::enable_if_t<std::is_enum_v<F>>>
    void setTextId(int row, F field, quint32 id) { setTextId(row, static_cast<int>(field), id); }
    template<typename F, typename = std::enable_if_t<std::is_enum_v<F>>>
    void setNumber(int row, F field, double value) { setNumber(row, static_cast<int>(field), value); }
    template<typename F, typename = std::enable_if_t<std::is_enum_v<F>>>
    void add(int row, F field, double amount) { add(row, static_cast<int>(field), amount); }
    template<typename F, typename = std::enable_if_t<std::is_enum_v<F>>>
    double number(int row, F field) const { return number(row, static_cast<int>(field)); }
    template<typename F, typename = std::enable_if_t<std::is_enum_v<F>>>
    quint32 textId(int row, F field) const { return textId(row, static_cast<int>(field)); }
    template<typename F, typename = std::enable_if_t<std::is_enum_v<F>>>
    const QString &textValue(int row, F field) const { return textValue(row, static_cast<int>(field)); }
    template<typename F, typename = std::enable_if_t<std::is_enum_v<F>>>
    bool isEmpty(int row, F field) const { return isEmpty(row, static_cast<int>(field)); }
    template<typename F, typename = std::enable_if_t<std::is_enum_v<F>>>
    QString text(int row, F field) const { return text(row, static_cast<int>(field)); }

    // At most 15 significant digits, no trailing zeros, "." as the decimal separator.
    static QString generalNumber(double value);

private:
    struct Column
    {
        QString name;
        Kind kind = Kind::Text;
        QList<quint32> ids;     // Text
        QList<double> numbers;  // Number, OptionalNumber (NaN when empty)
    };
    QList<Column> m_columns;
    std::shared_ptr<TextPool> m_pool;
    int m_rows = 0;
};
