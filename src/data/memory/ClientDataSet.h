#pragma once
// The in-memory client dataset: every row of a data packet held in memory, browsed in the order of
// its current index, edited one record at a time with the changes kept pending until discarded.
#include "data/fb/Fields.h"
#include "data/memory/IndexDefs.h"

#include <QObject>
#include <QVariantList>

#include <functional>
#include <optional>
#include <vector>

namespace auditra {

namespace fb {
class Query;
}

class TClientDataSet;

enum class FieldKind { Data, Calculated, Lookup };

struct TClientField {
    fb::FieldDef def;
    FieldKind kind = FieldKind::Data;
    // The value of a calculated or lookup field for the record at a row.
    std::function<QVariant(const TClientDataSet&, int row)> compute;
};

class TClientDataSet : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit };

    explicit TClientDataSet(QObject* parent = nullptr);

    // A calculated or lookup field, defined while the dataset is closed; it follows the data fields
    // of every packet the dataset opens on.
    void addDerivedField(TClientField field);

    // Opens the dataset on a data packet: its fields and its stored rows, with no pending change.
    void setDataPacket(const QList<fb::FieldDef>& fields, std::vector<QVariantList> rows);
    // Opens the dataset on the whole result of a query, as a provider does: the query is opened if
    // it is closed (and closed again afterwards), fetched to its end and copied.
    void loadFrom(fb::Query& query);
    void close(); // a record being edited is cancelled

    bool active() const { return m_state != State::Inactive; }
    State state() const { return m_state; }

    const QList<TClientField>& fields() const { return m_fields; }
    int fieldIndex(const QString& name) const; // -1 when there is no such field
    int checkedFieldIndex(const QString& name) const; // raises "<dataset>: Field '<name>' not found"

    // Rows count in the order of the current index; the current row being edited shows its edits.
    int recordCount() const { return int(m_order.size()); }
    QVariant value(int row, int column) const;
    QVariant fieldValue(const QString& name) const; // of the current row
    // Which stored record a row shows, and back; they let views keep their place when rows move.
    int recordAt(int row) const { return m_order[std::size_t(row)]; }
    int rowOf(int record) const { return m_rowOf[std::size_t(record)]; }

    int currentRow() const { return m_current; } // -1 when there is no row
    int recNo() const { return m_current + 1; }  // the record number in index order
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    bool isEmpty() const { return m_order.empty(); }
    // Moving away from a record being edited posts it first.
    void first();
    void next();
    void prior();
    void last();
    void moveTo(int row);

    void edit();
    void setFieldValue(const QString& name, const QVariant& value); // in edit mode only
    void post();
    void cancel();
    // Returns every record changed since the packet arrived to its stored values.
    void cancelUpdates();

    TIndexDefs& indexDefs() { return m_indexDefs; }
    const TIndexDefs& indexDefs() const { return m_indexDefs; }
    const QString& indexName() const { return m_indexName; }
    // Orders the rows by the named index definition (raising the index-not-found error when there
    // is none; nothing changes then), or in arrival order for an empty name. Clears indexFieldNames.
    void setIndexName(const QString& name);
    const QString& indexFieldNames() const { return m_indexFieldNames; }
    // Orders the rows ascending by the fields named, separated by ';'. Clears indexName.
    void setIndexFieldNames(const QString& fields);

signals:
    void aboutToChange(); // before the dataset opens or closes
    void changed();       // after it opened or closed
    void orderAboutToChange();
    void orderChanged();
    void rowChanged(int row);
    void currentChanged(int row);

private:
    struct Record {
        QVariantList values;
        std::optional<QVariantList> stored; // the values before the pending changes
    };
    struct Order {
        QString fields;
        bool descending = false;
    };

    void ensureActive() const;
    void ensureBrowsing(); // posts a record being edited
    Order currentOrder() const;
    QList<int> keyColumns(const Order& order) const; // raises when a field is missing
    bool keysDiffer(const QVariantList& a, const QVariantList& b) const; // in the current order
    std::vector<int> sortedRecords(const Order& order) const;
    void reorder(const Order& order);
    void setCurrent(int row);
    void setPosition(int row, bool bof, bool eof);

    QList<TClientField> m_derived;
    QList<TClientField> m_fields;
    int m_dataFields = 0;
    std::vector<Record> m_records; // in arrival order
    std::vector<int> m_order;      // record of each row
    std::vector<int> m_rowOf;      // row of each record
    State m_state = State::Inactive;
    QVariantList m_editBuffer;
    int m_current = -1;
    bool m_bof = true;
    bool m_eof = true;
    TIndexDefs m_indexDefs;
    QString m_indexName;
    QString m_indexFieldNames;
};

} // namespace auditra
