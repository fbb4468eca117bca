#pragma once
// The item-model face of a client dataset, with the roles of the query model: rows in the order
// of the current index, moved (not reset) when that order changes so that views keep their place.
#include <QAbstractTableModel>
#include <QPointer>

namespace auditra {

class TClientDataSet;

class ClientDataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ClientDataSetModel(TClientDataSet* dataSet, QObject* parent = nullptr);

    TClientDataSet* dataSet() const { return m_dataSet; }
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void takeShape();
    void beginReorder();
    void endReorder();

    QPointer<TClientDataSet> m_dataSet;
    int m_rows = 0;
    int m_columns = 0;
    QModelIndexList m_movingIndexes;
    QList<int> m_movingRecords;
};

} // namespace auditra
