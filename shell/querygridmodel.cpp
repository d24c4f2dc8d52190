/*
 * Model whose visible columns come from a Column list rather than from the query. load installs
 * the query, indexes its fields by lower-case name and fetches every row. data then resolves each
 * column by field name or by its derive function. Column count and header titles follow m_columns
 * alone.
 */
#include "querygridmodel.h"

#include <QSqlRecord>

QueryGridModel::QueryGridModel(QObject *parent)
    : QSqlQueryModel(parent)
{
}

void QueryGridModel::setColumns(const QList<Column> &columns)
{
    beginResetModel();
    m_columns = columns;
    endResetModel();
}

DbResult QueryGridModel::load(GridRows &&rows)
{
    setQuery(std::move(rows.query));
    m_fieldIndex.clear();
    const QSqlRecord fields = record();
    // Lower-cased names make lookups case-insensitive; if two fields differ only in case, the
    // later one wins.
    for (int i = 0; i < fields.count(); ++i)
        m_fieldIndex.insert(fields.fieldName(i).toLower(), i);
    while (canFetchMore())
        fetchMore(); // the grids select and count every row
    // The unit's result is returned as given, whatever the query held.
    return rows.result;
}

QVariant QueryGridModel::field(int row, const QString &name) const
{
    const auto at = m_fieldIndex.constFind(name.toLower());
    if (at == m_fieldIndex.constEnd())
        return QVariant();
    // Result columns lie beyond the grid's own columns, so the index is made directly.
    return QSqlQueryModel::data(createIndex(row, *at), Qt::DisplayRole);
}

QSqlRecord QueryGridModel::rowRecord(int row) const
{
    QSqlRecord result = record();
    // Fills a copy of the result's field layout with this row's values, one per result column.
    for (int i = 0; i < result.count(); ++i)
        result.setValue(i, QSqlQueryModel::data(createIndex(row, i), Qt::DisplayRole));
    return result;
}

int QueryGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant QueryGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() >= m_columns.size())
        return QVariant();
    const Column &column = m_columns.at(index.column());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(column.alignment);
    if (role != Qt::DisplayRole)
        return QVariant();
    // A derive function takes priority over field; its Row argument looks up any result field of
    // the same row by name.
    if (column.derive) {
        const int row = index.row();
        return column.derive([this, row](const QString &name) { return field(row, name); });
    }
    // A column with neither a field nor a derive function yields no text.
    return column.field.isEmpty() ? QVariant() : field(index.row(), column.field);
}

QVariant QueryGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_columns.size())
        return m_columns.at(section).title;
    return QSqlQueryModel::headerData(section, orientation, role);
}

bool QueryGridModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    // Only in-range horizontal sections with the Edit or Display role are renamed; anything else
    // is refused.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size() || (role != Qt::EditRole && role != Qt::DisplayRole))
        return false;
    m_columns[section].title = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}
