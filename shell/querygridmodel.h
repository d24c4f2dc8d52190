#pragma once

#include "gridrows.h"

#include <QHash>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStringList>

#include <functional>

/**
 * A grid over a query: the columns are chosen fields of the result and columns computed
 * from the row (department names, list texts). Rows are fetched as the grid scrolls.
 */
class QueryGridModel : public QSqlQueryModel
{
    Q_OBJECT

public:
    // Reads a field of the row being shown.
    using Row = std::function<QVariant(const QString &field)>;
    using Derive = std::function<QVariant(const Row &row)>;

    struct Column
    {
        QString title;
        QString field;  // shown as it is, or
        Derive derive;  // computed from the row
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    };

    explicit QueryGridModel(QObject *parent = nullptr);

    void setColumns(const QList<Column> &columns);
    // Shows the rows a data unit listed; returns the unit's result (no rows on failure).
    DbResult load(GridRows &&rows);
    // A field of a result row (row in model order).
    QVariant field(int row, const QString &name) const;
    // Every field of a result row.
    QSqlRecord rowRecord(int row) const;

    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role = Qt::EditRole) override;

private:
    QList<Column> m_columns;
    QHash<QString, int> m_fieldIndex; // lower-case field name -> result column
};
