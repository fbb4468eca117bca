#pragma once
// The item-model face of a dataset: the grid, the detail pane, the report and the export read the
// same result through it. Its rows are those the dataset knows so far; views fetch more as they
// scroll, rows fetched by someone else are inserted, and when the dataset's order changes the rows
// are moved (not reset) so that views keep their place.
#include "data/DataSet.h"

#include <QAbstractTableModel>
#include <QPointer>

namespace auditra {

class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The raw value of a cell (QDate, QTime, numbers...) for consumers that format themselves.
    static constexpr int ValueRole = Qt::UserRole + 1;

    explicit DataSetModel(DataSet* dataSet, QObject* parent = nullptr);

    DataSet* dataSet() const { return m_dataSet; }
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // How the grid and the report write a value: dates dd/mm/yyyy, times hh:mm:ss.
    static QString displayText(const QVariant& value);

private:
    void takeShape();
    void insertFetched(int first, int last);
    void beginReorder();
    void endReorder();

    QPointer<DataSet> m_dataSet;
    int m_rows = 0; // rows the views have been told of
    int m_columns = 0;
    bool m_resetting = false;
    QModelIndexList m_movingIndexes;
    QList<int> m_movingRecords;
};

} // namespace auditra
