#pragma once
// The item-model face of a dataset: the grid, the detail pane, the report and the export read the
// same result through it. Its rows are those fetched so far; views fetch more as they scroll.
#include "data/fb/Query.h"

#include <QAbstractTableModel>
#include <QPointer>

namespace auditra::fb {

class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The raw value of a cell (QDate, QTime, numbers...) for consumers that format themselves.
    static constexpr int ValueRole = Qt::UserRole + 1;

    explicit DatasetModel(Query* query, QObject* parent = nullptr);

    Query* query() const { return m_query; }
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // How the grid and the report write a value: dates dd/mm/yyyy, times hh:mm:ss.
    static QString displayText(const QVariant& value);

private:
    QPointer<Query> m_query;
    int m_rows = 0;    // rows the view has been told of
    int m_columns = 0;
    bool m_resetting = false;
};

} // namespace auditra::fb
