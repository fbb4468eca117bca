/*
 * Shows a Query's fetched rows as a flat table model. The query's aboutToChange and changed
 * signals bracket a full reset, after which the row and column counts are read again from the
 * query. Between resets, rowsFetched adds rows to the count the view knows. Views ask for more
 * rows through canFetchMore and fetchMore, which makes the query fetch and so emit rowsFetched.
 * Cells are read from the query on request, either raw under ValueRole or as text from
 * displayText.
 */
#include "data/fb/DatasetModel.h"

#include "data/fb/Query.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace auditra::fb {

DatasetModel::DatasetModel(Query* query, QObject* parent) : QAbstractTableModel(parent), m_query(query)
{
    connect(query, &Query::aboutToChange, this, [this] {
        // While this is set, rows fetched as the query reopens are not reported as insertions into
        // a model under reset; the changed handler counts them instead.
        m_resetting = true;
        beginResetModel();
    });
    connect(query, &Query::changed, this, [this] {
        // An inactive query shows as an empty table with no columns.
        m_rows = m_query->active() ? m_query->recordCount() : 0;
        m_columns = m_query->active() ? int(m_query->fields().size()) : 0;
        m_resetting = false;
        endResetModel();
    });
    // Rows may arrive because someone else moved the dataset (to the last record, say). Rows
    // fetched while the dataset opens are counted when the reset ends.
    connect(query, &Query::rowsFetched, this, [this](int first, int last) {
        // A block that lies wholly within the rows already reported adds nothing: with m_rows 100,
        // rowsFetched(50, 99) is ignored.
        if (m_resetting || last < m_rows)
            return;
        // A block that overlaps reported rows is inserted from m_rows: with m_rows 100,
        // rowsFetched(90, 149) inserts rows 100 to 149, and m_rows becomes 150.
        beginInsertRows({}, qMax(first, m_rows), last);
        m_rows = last + 1;
        endInsertRows();
    });
    // A query that is already open when the model is made gets its counts here, since no changed
    // signal will come for it.
    if (query->active()) {
        m_rows = query->recordCount();
        m_columns = int(query->fields().size());
    }
}

int DatasetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int DatasetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QString DatasetModel::displayText(const QVariant& value)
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

QVariant DatasetModel::data(const QModelIndex& index, int role) const
{
    // Indexes beyond the counts the view was told of are refused, even if the query already holds
    // more rows.
    if (!index.isValid() || index.row() >= m_rows || index.column() >= m_columns)
        return {};
    if (role != Qt::DisplayRole && role != ValueRole)
        return {};
    const QVariant value = m_query->value(index.row(), index.column());
    return role == ValueRole ? value : QVariant(displayText(value));
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section >= m_columns)
        return QAbstractTableModel::headerData(section, orientation, role);
    return m_query->fields()[section].name;
}

bool DatasetModel::canFetchMore(const QModelIndex& parent) const
{
    // m_query is a QPointer, so a deleted query reads as null and the model stops asking for more.
    return !parent.isValid() && m_query && m_query->active() && !m_query->fetchedAll();
}

void DatasetModel::fetchMore(const QModelIndex& parent)
{
    if (canFetchMore(parent))
        m_query->fetchMore(); // rowsFetched tells the view
}

} // namespace auditra::fb
