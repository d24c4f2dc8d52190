/*
 * Declares the table model over the LAN search results. Rows, cells and headers come straight from
 * the device module's result list, and titles can be changed per column. refresh() makes attached
 * views drop and reread everything.
 */
#pragma once

#include <QAbstractTableModel>
#include <QStringList>

class TDMdevice;

// The terminals found by the LAN search, as grid rows.
class SearchResultModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit SearchResultModel(TDMdevice *module, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role = Qt::EditRole) override;

    void refresh();

private:
    TDMdevice *m_module;
    QStringList m_titles;
};
