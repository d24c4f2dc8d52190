/*
 * Stores a table column by column: text columns hold ids into a shared TextPool, number columns
 * hold doubles, and optional numbers mark emptiness with NaN. append() adds a default value to
 * every column and returns the new index, and removeLast() takes it back, so all columns keep one
 * length equal to m_rows. Readers turn ids back into text through the pool and numbers into text
 * with generalNumber.
 */
#include "memtable.h"

#include <cmath>
#include <limits>

namespace {

// The empty mark of optional numbers; it is tested with isnan because NaN compares equal to
// nothing.
const double Empty = std::numeric_limits<double>::quiet_NaN();

} // namespace

MemTable::MemTable(const QList<Field> &fields, std::shared_ptr<TextPool> pool)
    : m_pool(std::move(pool))
{
    for (const Field &field : fields)
        m_columns.append({QString::fromLatin1(field.name), field.kind, {}, {}});
}

QStringList MemTable::fields() const
{
    QStringList names;
    for (const Column &column : m_columns)
        names << column.name;
    return names;
}

int MemTable::fieldIndex(const QString &name) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        // Names match without regard to case; the first match wins.
        if (m_columns.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void MemTable::clear()
{
    for (Column &column : m_columns) {
        column.ids.clear();
        column.numbers.clear();
    }
    m_rows = 0;
}

void MemTable::reserve(int rows)
{
    for (Column &column : m_columns) {
        // Only the store a column's kind uses is reserved.
        if (column.kind == Kind::Text)
            column.ids.reserve(rows);
        else
            column.numbers.reserve(rows);
    }
}

int MemTable::append()
{
    for (Column &column : m_columns) {
        switch (column.kind) {
        case Kind::Text:
            // Id 0 stands for an empty text, which isEmpty relies on.
            column.ids.append(0);
            break;
        case Kind::Number:
            column.numbers.append(0.0);
            break;
        case Kind::OptionalNumber:
            column.numbers.append(Empty);
            break;
        }
    }
    return m_rows++;
}

void MemTable::removeLast()
{
    for (Column &column : m_columns) {
        if (column.kind == Kind::Text)
            column.ids.removeLast();
        else
            column.numbers.removeLast();
    }
    --m_rows;
}

void MemTable::setEmpty(int row, int field)
{
    Column &column = m_columns[field];
    if (column.kind == Kind::Text)
        column.ids[row] = 0;
    else
        column.numbers[row] = column.kind == Kind::Number ? 0.0 : Empty;
}

double MemTable::number(int row, int field) const
{
    const Column &column = m_columns.at(field);
    if (column.kind == Kind::Text)
        return 0;
    const double value = column.numbers.at(row);
    // An empty optional number reads as 0; isEmpty tells the two apart.
    return std::isnan(value) ? 0 : value;
}

const QString &MemTable::textValue(int row, int field) const
{
    const Column &column = m_columns.at(field);
    // A numeric column reads as the pool's text for id 0; no number formatting happens here,
    // unlike text().
    return m_pool->text(column.kind == Kind::Text ? column.ids.at(row) : 0);
}

bool MemTable::isEmpty(int row, int field) const
{
    const Column &column = m_columns.at(field);
    switch (column.kind) {
    case Kind::Text:
        return column.ids.at(row) == 0;
    case Kind::Number:
        // A plain number is never empty, even when it is 0.
        return false;
    case Kind::OptionalNumber:
        return std::isnan(column.numbers.at(row));
    }
    return true;
}

QString MemTable::text(int row, int field) const
{
    const Column &column = m_columns.at(field);
    if (column.kind == Kind::Text)
        return m_pool->text(column.ids.at(row));
    const double value = column.numbers.at(row);
    // An empty optional number gives a null text; any other number goes through generalNumber.
    return std::isnan(value) ? QString() : generalNumber(value);
}

QString MemTable::text(int row, const QString &name) const
{
    const int field = fieldIndex(name);
    return field < 0 ? QString() : text(row, field);
}

QString MemTable::generalNumber(double value)
{
    // Zero, infinities and NaN all print as 0.
    if (value == 0 || !std::isfinite(value))
        return QStringLiteral("0");
    // Nearly every figure of a run is a whole number of hundredths. When the value lies
    // close enough to one that 15 significant digits cannot tell them apart, it is
    // written directly, which is several times faster than the general formatter.
    const double scaled = value * 100;
    // Limits the fast path to values whose hundredths fit exactly in a qint64 and a double.
    if (std::fabs(scaled) < 1e12) {
        const double hundredths = std::nearbyint(scaled);
        // The relative tolerance absorbs the rounding of value * 100: 0.1 + 0.2 =
        // 0.30000000000000004 rounds to 30 hundredths and prints as 0.3.
        if (std::fabs(value - hundredths / 100) <= std::fabs(value) * 3e-16) {
            const auto whole = static_cast<qint64>(std::fabs(hundredths));
            // Trailing zeros are dropped: 150 hundredths print as 1.5, 205 as 2.05, and -7 as
            // -0.07.
            const qint64 fraction = whole % 100;
            QString text;
            if (hundredths < 0)
                text += QLatin1Char('-');
            text += QString::number(whole / 100);
            if (fraction != 0) {
                text += QLatin1Char('.');
                text += QLatin1Char(static_cast<char>('0' + fraction / 10));
                if (fraction % 10 != 0)
                    text += QLatin1Char(static_cast<char>('0' + fraction % 10));
            }
            return text;
        }
    }
    // Other values use up to 15 significant digits in %g style.
    return QString::number(value, 'g', 15);
}
