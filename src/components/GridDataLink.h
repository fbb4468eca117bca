#pragma once
// What the log grid needs of the dataset it shows, whatever its kind: the item model it paints,
// the current record it follows and moves, the fields of its columns, and editing the current
// record for the check column (a read-only dataset refuses with the data layer's error).
#include "data/DataSet.h"
#include "data/DataSetModel.h"

#include <QObject>
#include <QPointer>

namespace auditra {

class GridDataLink : public QObject {
    Q_OBJECT
public:
    explicit GridDataLink(DataSet* dataSet);

    DataSet* dataSet() const { return m_dataSet; }
    QAbstractItemModel* model() { return &m_model; }
    bool active() const;
    int currentRow() const; // -1 when there is no current record
    void moveTo(int row);
    int fieldIndex(const QString& name) const;        // -1 when there is no such field
    int checkedFieldIndex(const QString& name) const; // raises the field-not-found error
    const FieldDef& fieldDef(int column) const;
    QVariant currentValue(const QString& field) const;
    // Edits the current record, gives the field the text and posts the record.
    void setCurrentText(const QString& field, const QString& text);

signals:
    void currentChanged(int row);
    void fieldsGone(); // the dataset closes, opens again or is destroyed: its fields are freed

private:
    QPointer<DataSet> m_dataSet;
    DataSetModel m_model;
};

} // namespace auditra
