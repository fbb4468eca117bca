/*
 * Keeps a table model in step with a dataset through its signals. Opening or closing is wrapped in
 * a model reset that takes the new shape. Fetched rows become row insertions, and changed rows
 * become dataChanged. An order change becomes a layout change whose persistent indexes follow
 * their records through recordAt and rowOf. m_rows counts only the rows already announced to
 * views, and data and dataChanged never reach past it.
 */
#include "data/DataSetModel.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace auditra {

DataSetModel::DataSetModel(DataSet* dataSet, QObject* parent) : QAbstractTableModel(parent), m_dataSet(dataSet)
{
    connect(dataSet, &DataSet::aboutToChange, this, [this] {
        // While the reset runs, rowsFetched is ignored; takeShape at changed counts those rows at
        // once.
        m_resetting = true;
        beginResetModel();
    });
    connect(dataSet, &DataSet::changed, this, [this] {
        takeShape();
        m_resetting = false;
        endResetModel();
    });
    connect(dataSet, &DataSet::rowsFetched, this, &DataSetModel::insertFetched);
    connect(dataSet, &DataSet::orderAboutToChange, this, &DataSetModel::beginReorder);
    connect(dataSet, &DataSet::orderChanged, this, &DataSetModel::endReorder);
    connect(dataSet, &DataSet::rowsChanged, this, [this](int first, int last) {
        last = qMin(last, m_rows - 1); // rows the views have not been told of yet need no word
        if (first <= last && m_columns > 0)
            emit dataChanged(index(first, 0), index(last, m_columns - 1));
    });
    // The QPointer is cleared by then, so the shape drops to nothing and views stop asking the
    // dataset.
    connect(dataSet, &QObject::destroyed, this, [this] {
        beginResetModel();
        m_rows = m_columns = 0;
        endResetModel();
    });
    // A dataset already open when the model is made is shown at once.
    takeShape();
}

void DataSetModel::takeShape()
{
    const bool active = m_dataSet && m_dataSet->active();
    m_rows = active ? m_dataSet->recordCount() : 0;
    m_columns = active ? m_dataSet->fieldCount() : 0;
}

// Rows may arrive because someone else moved the dataset (to the last record, say). Rows fetched
// while the dataset opens are counted when the reset ends.
void DataSetModel::insertFetched(int first, int last)
{
    // Rows at or below m_rows were already announced, or come with the reset.
    if (m_resetting || last < m_rows)
        return;
    // Only the part not yet announced is inserted: with m_rows 100 and rows 50 to 149 arriving,
    // rows 100 to 149 are inserted and m_rows becomes 150.
    beginInsertRows({}, qMax(first, m_rows), last);
    m_rows = last + 1;
    endInsertRows();
}

void DataSetModel::beginReorder()
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The indexes are remembered by the stored record they show, since their row numbers change
    // with the order.
    m_movingIndexes = persistentIndexList();
    m_movingRecords.clear();
    for (const QModelIndex& index : std::as_const(m_movingIndexes))
        m_movingRecords.append(m_dataSet->recordAt(index.row()));
}

void DataSetModel::endReorder()
{
    QModelIndexList moved;
    for (int i = 0; i < m_movingIndexes.size(); ++i)
        moved.append(index(m_dataSet->rowOf(m_movingRecords[i]), m_movingIndexes[i].column()));
    changePersistentIndexList(m_movingIndexes, moved);
    m_movingIndexes.clear();
    m_movingRecords.clear();
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int DataSetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int DataSetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QString DataSetModel::displayText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    default:
        return value.toString();
    }
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const
{
    // Bounded by the rows announced, not by the dataset's recordCount.
    if (!index.isValid() || index.row() >= m_rows || index.column() >= m_columns)
        return {};
    if (role != Qt::DisplayRole && role != ValueRole)
        return {};
    const QVariant value = m_dataSet->value(index.row(), index.column());
    // ValueRole hands over the raw value; display text goes through displayText.
    return role == ValueRole ? value : QVariant(displayText(value));
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_columns)
        return QAbstractTableModel::headerData(section, orientation, role);
    return m_dataSet->fieldDef(section).name;
}

bool DataSetModel::canFetchMore(const QModelIndex& parent) const
{
    // A dataset already destroyed, held as a null QPointer, has nothing more to fetch.
    return !parent.isValid() && m_dataSet && m_dataSet->active() && !m_dataSet->fetchedAll();
}

void DataSetModel::fetchMore(const QModelIndex& parent)
{
    if (canFetchMore(parent))
        m_dataSet->fetchMore(); // rowsFetched tells the views
}

} // namespace auditra
