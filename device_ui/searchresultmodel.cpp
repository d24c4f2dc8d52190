/*
 * Shows the device module's kbmSRdevice list as a flat twelve-column table and keeps no rows of
 * its own. Every count and cell is read from that list when a view asks for it. refresh() resets
 * the model so that views read everything again. The module's searchResultsChanged signal drives
 * that reset, and other code can call refresh() after changing the list itself. Header titles
 * start in English and can be replaced one column at a time.
 */
#include "searchresultmodel.h"

#include "dmdevice.h"

SearchResultModel::SearchResultModel(TDMdevice *module, QObject *parent)
    : QAbstractTableModel(parent)
    , m_module(module)
    , m_titles{QStringLiteral("Terminal NO"), QStringLiteral("MAC"),      QStringLiteral("Device Type"), QStringLiteral("Serial No."),
               QStringLiteral("IP"),          QStringLiteral("Mask"),     QStringLiteral("Gateway"),     QStringLiteral("Server IP"),
               QStringLiteral("Mode"),        QStringLiteral("Firmware"), QStringLiteral("Mode No."),    QStringLiteral("Port")}
{
    // With no module there is nothing to listen to, and rowCount reports zero rows.
    if (m_module)
        connect(m_module, &TDMdevice::searchResultsChanged, this, &SearchResultModel::refresh);
}

int SearchResultModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent would mean a child of a cell; the table is flat, so it has none.
    return parent.isValid() || !m_module ? 0 : static_cast<int>(m_module->kbmSRdevice.size());
}

int SearchResultModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_titles.size());
}

QVariant SearchResultModel::data(const QModelIndex &index, int role) const
{
    // Going through rowCount also covers a null module, which gives zero rows, before the list is
    // read.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
        return QVariant();
    const SearchResult &r = m_module->kbmSRdevice.at(index.row());
    switch (index.column()) {
    case 0:
        return r.devId;
    case 1:
        return r.mac;
    case 2:
        return r.devType;
    case 3:
        return r.serson;
    case 4:
        return r.ip;
    case 5:
        return r.mask;
    case 6:
        return r.gate;
    case 7:
        return r.serverIp;
    case 8:
        return r.sLanMode;
    case 9:
        return r.firVer;
    case 10:
        return r.lanMode;
    // This branch serves column 11, titled Port; columnCount keeps views from asking beyond it.
    default:
        return r.port;
    }
}

QVariant SearchResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_titles.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool SearchResultModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_titles.size() || (role != Qt::EditRole && role != Qt::DisplayRole))
        return false;
    m_titles[section] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

void SearchResultModel::refresh()
{
    beginResetModel();
    endResetModel();
}
