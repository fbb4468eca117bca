#pragma once
// The in-memory client dataset: every row of a data packet held in memory, browsed in the order of
// its current index, edited one record at a time with the changes kept pending until discarded.
#include "data/DataSet.h"
#include "data/fb/Fields.h"
#include "data/fb/Params.h"
#include "data/memory/IndexDefs.h"

#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace auditra {

namespace fb {
class Query;
}

class TClientDataSet;
class PendingChanges;

// Feeds a client dataset from a query and writes its changes back to the query's table.
class TDataSetProvider {
public:
    fb::Query* DataSet = nullptr;
    bool allowCommandText = true; // the client's command text replaces the query's statement
    // Inserts the rows added, updates the rows changed, by their key fields (InKey); an inserted
    // row leaves out a negative temporary key and takes the one the database gives it. All the
    // statements run in one transaction: when one fails, nothing is written and the dataset keeps
    // its pending changes as they were.
    void applyUpdates(TClientDataSet& cds);
};

struct TClientField {
    FieldDef def;
    FieldKind kind = FieldKind::Data;
    // The value of a calculated or lookup field for the record at a row.
    std::function<QVariant(const TClientDataSet&, int row)> compute;
};

class TClientDataSet : public DataSet {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };

    // Gives the entity number the dataset fills into DB: the registry's, -1 without one.
    using EntityNumberSource = std::function<int()>;

    // A dataset of no entity: DB is filled with -1.
    explicit TClientDataSet(QObject* parent = nullptr);
    // A dataset of the entity that entityNumber gives when it is asked (the registry may change
    // entity while the dataset lives).
    explicit TClientDataSet(EntityNumberSource entityNumber, QObject* parent = nullptr);

    // Fed by a provider: open() takes the provider's rows, with the command text and parameters.
    void setProvider(TDataSetProvider* provider) { m_provider = provider; }
    TDataSetProvider* provider() const { return m_provider; }
    void setCommandText(const QString& sql) { m_commandText = sql; }
    const QString& commandText() const { return m_commandText; }
    fb::Params& params() { return m_params; }
    void open();
    // Writes the pending changes back through the provider, all or none; once they are committed
    // they are no longer pending.
    void applyUpdates();
    int changeCount() const;

    std::function<void(TClientDataSet&)> beforeOpen;
    std::function<void(TClientDataSet&)> afterOpen;
    std::function<void(TClientDataSet&)> onNewRecord;
    std::function<void(TClientDataSet&)> beforePost;

    // The key and entity fields, found by name on the field definitions.
    QString GetPKFieldName();
    QString GetDBFieldName();

    // A calculated or lookup field, defined while the dataset is closed; it follows the data fields
    // of every packet the dataset opens on.
    void addDerivedField(TClientField field);

    // Opens the dataset on a data packet: its fields and its stored rows, with no pending change.
    void setDataPacket(const QList<FieldDef>& fields, std::vector<QVariantList> rows);
    // Opens the dataset on the whole result of a query, as a provider does: the query is opened if
    // it is closed (and closed again afterwards), fetched to its end and copied.
    void loadFrom(fb::Query& query);
    void close(); // a record being edited is cancelled

    bool active() const override { return m_state != State::Inactive; }
    State state() const { return m_state; }

    const QList<TClientField>& fields() const { return m_fields; }
    int fieldCount() const override { return int(m_fields.size()); }
    const FieldDef& fieldDef(int column) const override { return m_fields[column].def; }
    FieldKind fieldKind(int column) const override { return m_fields[column].kind; }

    // Rows count in the order of the current index; the current row being edited shows its edits.
    int recordCount() const override { return int(m_order.size()); }
    QVariant value(int row, int column) const override;
    int recordAt(int row) const override { return m_order[std::size_t(row)]; }
    int rowOf(int record) const override { return m_rowOf[std::size_t(record)]; }

    // Moving away from a record being edited posts it first.
    void edit() override;
    void setFieldValue(const QString& name, const QVariant& value) override; // in edit mode only
    void post() override;
    void cancel(); // a record being inserted goes away
    // A new record at the end, in insert state, filled by the new-record rule.
    void append();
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
    // Moves to the first row whose fields of the current order hold exactly the values given (texts
    // in the same letter case and with the same blanks); false, the position unchanged, when no
    // row does. Raises the data layer's error when the dataset has no order.
    bool findKey(const QVariantList& values);

protected:
    void beforeMove() override; // posts a record being edited

private:
    // A record's values held apart from the packet: a record inserted, changed since it arrived,
    // or given as values (setDataPacket).
    struct Held {
        QVariantList values;
        std::optional<QVariantList> stored; // the values before the pending changes
        bool inserted = false;
    };
    // A record as it arrived from a query keeps its values in the packed rows (m_packet), which
    // cost about what the query's own rows cost; only records that are held carry a list of
    // values (eight bytes a record otherwise).
    struct Record {
        std::unique_ptr<Held> held;
        bool pending() const { return held && (held->inserted || held->stored); }
    };
    friend class TDataSetProvider;
    friend class PendingChanges;

    QVariant recordValue(int record, int column) const;
    QVariantList recordValues(int record) const;
    Held& hold(int record); // the record's values held apart, taken from the packet if need be
    // Opens on the records and packed rows set: order, position and the open signals.
    void finishOpen(const QList<FieldDef>& fields);
    void clearData(); // fields, records and order

    void EnsureKeyField(const QString& name);
    void AssignTemporaryKey(int column);
    void ReportMissingRequired();
    void newRecordRule();
    int entityNumber() const;
    struct Order {
        QString fields;
        bool descending = false;
    };

    void ensureBrowsing(); // posts a record being edited
    Order currentOrder() const;
    QList<int> keyColumns(const Order& order) const;                     // raises when a field is missing
    bool keysDiffer(const QVariantList& a, const QVariantList& b) const; // in the current order
    std::vector<int> sortedRecords(const Order& order) const;
    void reorder(const Order& order);

    QList<TClientField> m_derived;
    QList<TClientField> m_fields;
    int m_dataFields = 0;
    std::vector<Record> m_records; // in arrival order
    fb::RowStore m_packet;         // the first m_packet.size() records as they arrived
    std::vector<QVariant> m_blobs; // the packet's blob values, row by row, read when it arrived
    QList<int> m_blobSlot;         // per data column: its place among a row's blob values, or -1
    int m_blobColumns = 0;
    std::vector<int> m_order; // record of each row
    std::vector<int> m_rowOf; // row of each record
    State m_state = State::Inactive;
    QVariantList m_editBuffer;
    TIndexDefs m_indexDefs;
    QString m_indexName;
    QString m_indexFieldNames;
    EntityNumberSource m_entityNumber;
    TDataSetProvider* m_provider = nullptr;
    QString m_commandText;
    fb::Params m_params;
    QString FPK; // caches of the key and entity field names, kept for the object's life
    QString FDB;
};

} // namespace auditra
