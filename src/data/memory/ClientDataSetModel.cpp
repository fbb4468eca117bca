/*
 * Presents a client dataset to Qt views as a flat table whose row and column counts are cached
 * from the dataset and refreshed only through its signals. Bulk changes reset the model, a single
 * row's change repaints that row, and a change of order moves persistent indexes instead of
 * resetting them. Moving works in two steps: beginReorder records the dataset record behind each
 * persistent index, and endReorder finds that record's new row. Each orderAboutToChange must
 * therefore come before its matching orderChanged. Cell values go to views either raw, for the
 * value role, or as display text.
 */
#include "data/memory/ClientDataSetModel.h"

#include "data/fb/Query.h" // completes the query model's declaration
#include "data/fb/DatasetModel.h"
#include "data/memory/ClientDataSet.h"

namespace auditra {

ClientDataSetModel::ClientDataSetModel(TClientDataSet* dataSet, QObject* parent)
    : QAbstractTableModel(parent), m_dataSet(dataSet)
{
    // A change's begin and end arrive as two signals, so the reset is opened on the first and
    // closed on the second once the counts are re-read.
    connect(dataSet, &TClientDataSet::aboutToChange, this, [this] { beginResetModel(); });
    connect(dataSet, &TClientDataSet::changed, this, [this] {
        takeShape();
        endResetModel();
    });
    connect(dataSet, &TClientDataSet::orderAboutToChange, this, &ClientDataSetModel::beginReorder);
    connect(dataSet, &TClientDataSet::orderChanged, this, &ClientDataSetModel::endReorder);
    // Repaints the whole row, from column 0 to the last cached column, without touching the
    // counts.
    connect(dataSet, &TClientDataSet::rowChanged, this, [this](int row) {
        emit dataChanged(index(row, 0), index(row, m_columns - 1));
    });
    // Zeroing the counts inside a reset keeps views from asking a deleted dataset for values.
    connect(dataSet, &QObject::destroyed, this, [this] {
        beginResetModel();
        m_rows = m_columns = 0;
        endResetModel();
    });
    takeShape();
}

// An inactive or vanished dataset shows as an empty table rather than stale counts.
void ClientDataSetModel::takeShape()
{
    const bool active = m_dataSet && m_dataSet->active();
    m_rows = active ? m_dataSet->recordCount() : 0;
    m_columns = active ? int(m_dataSet->fields().size()) : 0;
}

void ClientDataSetModel::beginReorder()
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Persistent indexes name rows, which the reorder changes, so each one is tied to the record
    // it shows now, at the matching position in m_movingRecords.
    m_movingIndexes = persistentIndexList();
    m_movingRecords.clear();
    for (const QModelIndex& index : std::as_const(m_movingIndexes))
        m_movingRecords.append(m_dataSet->recordAt(index.row()));
}

void ClientDataSetModel::endReorder()
{
    QModelIndexList moved;
    for (int i = 0; i < m_movingIndexes.size(); ++i)
        moved.append(index(m_dataSet->rowOf(m_movingRecords[i]), m_movingIndexes[i].column()));
    changePersistentIndexList(m_movingIndexes, moved);
    m_movingIndexes.clear();
    m_movingRecords.clear();
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int ClientDataSetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int ClientDataSetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant ClientDataSetModel::data(const QModelIndex& index, int role) const
{
    // Indexes past the cached counts are refused, so a view that is behind a reset never reaches
    // into the dataset.
    if (!index.isValid() || index.row() >= m_rows || index.column() >= m_columns)
        return {};
    if (role != Qt::DisplayRole && role != fb::DatasetModel::ValueRole)
        return {};
    const QVariant value = m_dataSet->value(index.row(), index.column());
    return role == fb::DatasetModel::ValueRole ? value : QVariant(fb::DatasetModel::displayText(value));
}

QVariant ClientDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal display headers come from the fields; other requests, and sections past the
    // last column, get the base class's answer.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section >= m_columns)
        return QAbstractTableModel::headerData(section, orientation, role);
    return m_dataSet->fields()[section].def.name;
}

} // namespace auditra
