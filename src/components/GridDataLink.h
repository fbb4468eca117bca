#pragma once
// What the log grid needs of the dataset it shows, whatever its kind: the item model it paints,
// the current record it follows and moves, the fields of its columns, and editing the current
// record for the check column. One link per kind of dataset.
#include "data/fb/DatasetModel.h"
#include "data/fb/Query.h"
#include "data/memory/ClientDataSet.h"
#include "data/memory/ClientDataSetModel.h"

#include <QObject>
#include <QPointer>

namespace auditra {

class GridDataLink : public QObject {
    Q_OBJECT
public:
    virtual QAbstractItemModel* model() = 0;
    virtual bool active() const = 0;
    virtual int currentRow() const = 0; // -1 when there is no current record
    virtual void moveTo(int row) = 0;
    virtual int fieldIndex(const QString& name) const = 0; // -1 when there is no such field
    virtual int checkedFieldIndex(const QString& name) const = 0; // raises the field-not-found error
    virtual TClientField field(int column) const = 0;
    virtual QVariant currentValue(const QString& field) const = 0;
    // Edits the current record, gives the field the text and posts the record.
    virtual void setCurrentText(const QString& field, const QString& text) = 0;
    // The dataset as an in-memory client dataset, or null when it is of another kind.
    virtual TClientDataSet* clientDataSet() const = 0;

signals:
    void currentChanged(int row);
    void fieldsGone(); // the dataset closes, opens again or is destroyed: its fields are freed
};

// A result set of the data layer: read-only, rows fetched on demand.
class QueryGridLink : public GridDataLink {
    Q_OBJECT
public:
    explicit QueryGridLink(fb::Query* query);

    QAbstractItemModel* model() override { return &m_model; }
    bool active() const override;
    int currentRow() const override;
    void moveTo(int row) override;
    int fieldIndex(const QString& name) const override;
    int checkedFieldIndex(const QString& name) const override;
    TClientField field(int column) const override;
    QVariant currentValue(const QString& field) const override;
    void setCurrentText(const QString& field, const QString& text) override; // raises: read-only
    TClientDataSet* clientDataSet() const override { return nullptr; }

private:
    QPointer<fb::Query> m_query;
    fb::DatasetModel m_model;
};

class ClientDataSetGridLink : public GridDataLink {
    Q_OBJECT
public:
    explicit ClientDataSetGridLink(TClientDataSet* cds);

    QAbstractItemModel* model() override { return &m_model; }
    bool active() const override;
    int currentRow() const override;
    void moveTo(int row) override;
    int fieldIndex(const QString& name) const override;
    int checkedFieldIndex(const QString& name) const override;
    TClientField field(int column) const override;
    QVariant currentValue(const QString& field) const override;
    void setCurrentText(const QString& field, const QString& text) override;
    TClientDataSet* clientDataSet() const override { return m_cds; }

private:
    QPointer<TClientDataSet> m_cds;
    ClientDataSetModel m_model;
};

} // namespace auditra
