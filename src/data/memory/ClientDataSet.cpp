/*
 * Keeps a query's rows, or rows given as values, in memory so they can be browsed, sorted, edited
 * and written back. A record stays packed in m_packet, with its blobs in m_blobs, until a post or
 * an append gives it a Held copy. Held also keeps the values from before the pending changes and
 * the inserted flag. m_order maps each row to a record, and m_rowOf is its inverse, rebuilt
 * whenever the order changes. Edits go into m_editBuffer and reach the record only on post;
 * applyUpdates hands the pending records to PendingChanges, which writes them in one transaction
 * and settles them only after the commit.
 */
#include "data/memory/ClientDataSet.h"

#include "core/DataErrors.h"
#include "core/Exceptions.h"
#include "core/MessageService.h"
#include "data/InterceptFlags.h"
#include "data/fb/Connection.h"
#include "data/fb/Params.h"
#include "data/fb/Query.h"

#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <numeric>

namespace auditra {
namespace {

// Nulls come first; texts compare as the user reads them, other values by their own order.
int compareValues(const QVariant& a, const QVariant& b)
{
    // With one null, a null a gives 0 - 1 = -1 and a null b gives 1 - 0 = 1. Two nulls give 0.
    if (a.isNull() || b.isNull())
        return int(b.isNull()) - int(a.isNull());
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
        return QString::localeAwareCompare(a.toString(), b.toString());
    // Values that QVariant cannot order against each other fall through to comparing their texts.
    const QPartialOrdering order = QVariant::compare(a, b);
    if (order == QPartialOrdering::Less)
        return -1;
    if (order == QPartialOrdering::Greater)
        return 1;
    if (order == QPartialOrdering::Equivalent)
        return 0;
    return QString::localeAwareCompare(a.toString(), b.toString());
}

// Takes a name already upper-cased. The first data field for which this holds becomes the key
// field; the two names listed are left out although they start with PK_.
bool isKeyName(const QString& upper)
{
    return upper.startsWith(QLatin1String("PK_")) && upper != QLatin1String("PK_AD_REQ")
        && upper != QLatin1String("PK_ORIGEM");
}

} // namespace

void TClientDataSet::open()
{
    // An open dataset is left as it is, so reopening with new parameters needs close() first.
    if (active())
        return;
    // Runs before the statement is read, so the callback can still set the command text or the
    // parameters.
    if (beforeOpen)
        beforeOpen(*this);
    // Any statement may filter by DB = :DB without binding code.
    const QString sql = m_commandText.isEmpty() && m_provider && m_provider->DataSet ? m_provider->DataSet->sql()
                                                                                     : m_commandText;
    // When the statement has a parameter named DB in any letter case, it gets the entity number,
    // which is -1 without a source.
    const QStringList names = fb::toPositional(sql).names;
    if (std::any_of(names.begin(), names.end(),
                    [](const QString& n) { return n.compare(QLatin1String("DB"), Qt::CaseInsensitive) == 0; }))
        m_params.setValue(QStringLiteral("DB"), entityNumber());
    // Checked only after the DB parameter is set. Without a provider, the statement looked at is
    // the command text alone.
    if (!m_provider || !m_provider->DataSet)
        throw EDatabaseError(QStringLiteral("%1: Missing data provider or data packet").arg(objectName()));
    fb::Query& query = *m_provider->DataSet;
    // Closing first makes loadFrom open the query itself, so the rows move into the packed store
    // and the query is closed again afterwards.
    query.close();
    if (m_provider->allowCommandText && !m_commandText.isEmpty())
        query.setSql(m_commandText);
    // The client's parameters replace the query's own on every open.
    query.params() = m_params;
    loadFrom(query);
    GetPKFieldName();
    GetDBFieldName();
    if (afterOpen)
        afterOpen(*this);
}

void TClientDataSet::EnsureKeyField(const QString& name)
{
    // Nothing happens before fields exist.
    if (m_fields.isEmpty())
        return;
    const int column = checkedFieldIndex(name);
    // The flags are replaced, not added to. InKey puts the field in the WHERE clause of the
    // updates that PendingChanges writes.
    m_fields[column].def.providerFlags = FieldDef::InUpdate | FieldDef::InWhere | FieldDef::InKey;
}

QString TClientDataSet::GetPKFieldName()
{
    // The cached name is kept only while the open fields still contain it; otherwise the data
    // fields are searched again.
    if (!FPK.isEmpty() && fieldIndex(FPK) >= 0)
        return FPK;
    for (int column = 0; column < m_dataFields; ++column) {
        if (isKeyName(m_fields[column].def.name.toUpper())) {
            EnsureKeyField(m_fields[column].def.name);
            FPK = m_fields[column].def.name;
            break;
        }
    }
    return FPK;
}

QString TClientDataSet::GetDBFieldName()
{
    // Unlike the key name, the entity field name is returned once found, without checking it
    // against the current fields.
    if (!FDB.isEmpty())
        return FDB;
    for (int column = 0; column < m_dataFields; ++column) {
        // Matches DB in any letter case. Derived fields are never searched, since the loop stops
        // at m_dataFields.
        if (m_fields[column].def.name.toUpper() == QLatin1String("DB")) {
            EnsureKeyField(m_fields[column].def.name);
            FDB = m_fields[column].def.name;
            break;
        }
    }
    return FDB;
}

void TClientDataSet::append()
{
    ensureActive();
    // A record being edited is posted first, so a failing post stops the append.
    ensureBrowsing();
    // The new record takes the next record index and the last row; post reorders it if its sort
    // keys differ from the empty ones.
    const int record = int(m_records.size());
    QVariantList empty;
    for (int column = 0; column < m_dataFields; ++column)
        empty.append(QVariant());
    // Marked inserted and with no stored values, so cancelUpdates never restores it and it stays
    // pending until applied or cancelled.
    m_records.push_back(Record{std::make_unique<Held>(Held{empty, std::nullopt, true})});
    m_order.push_back(record);
    m_rowOf.push_back(int(m_order.size()) - 1);
    emit rowsFetched(int(m_order.size()) - 1, int(m_order.size()) - 1);
    setPosition(int(m_order.size()) - 1, false, true);
    // The buffer starts as all nulls. The held values stay null until post copies the buffer over
    // them.
    m_editBuffer = empty;
    m_state = State::Insert;
    if (onNewRecord)
        onNewRecord(*this);
    // Runs after onNewRecord, so it only fills what the callback left empty.
    newRecordRule();
}

void TClientDataSet::newRecordRule()
{
    try {
        const QString dbName = GetDBFieldName();
        const int db = dbName.isEmpty() ? -1 : fieldIndex(dbName);
        // An entity field the callback already filled is left alone.
        if (db >= 0 && m_editBuffer[db].isNull())
            m_editBuffer[db] = qint64(entityNumber());
        const QString pkName = GetPKFieldName();
        const int pk = pkName.isEmpty() ? -1 : fieldIndex(pkName);
        // A positive key set by onNewRecord is kept; only a null or negative key gets a temporary
        // one.
        if (pk >= 0 && (m_editBuffer[pk].isNull() || m_editBuffer[pk].toLongLong() < 0))
            AssignTemporaryKey(pk);
    } catch (const Exception&) { // never blocks an insert
    }
}

void TClientDataSet::AssignTemporaryKey(int column)
{
    // The record being inserted is not part of the data yet: the keys present are the others'.
    QSet<qint64> present;
    // Stops before the last record, which is the one being inserted, so its own null values are
    // not counted.
    for (int record = 0; record + 1 < int(m_records.size()); ++record)
        if (const QVariant value = recordValue(record, column); !value.isNull())
            present.insert(value.toLongLong());
    QVariant& key = m_editBuffer[column];
    // Loops until the key is negative and used by no other record. A negative key set by
    // onNewRecord is kept unless another record has it; it is then cleared and a random one is
    // drawn.
    while (key.isNull() || key.toLongLong() < 0) {
        qint32 candidate;
        if (key.isNull()) {
            // drawn lies in 1..4294967294. Converted to qint32, values above 2147483647 wrap to
            // negatives (4294967290 becomes -6), and positives are negated (5 becomes -5), so the
            // candidate is always between -2147483648 and -1.
            const quint32 drawn = QRandomGenerator::global()->bounded(quint32(4294967294u)) + 1u;
            candidate = qint32(drawn);
            if (candidate > 0)
                candidate = -candidate;
        } else {
            candidate = qint32(key.toLongLong());
        }
        if (present.contains(candidate))
            key = QVariant();
        else {
            key = qint64(candidate);
            break;
        }
    }
}

void TClientDataSet::ReportMissingRequired()
{
    // Runs only in design mode and only reports. The check that refuses the post is the one on
    // required, in post.
    if (!interceptFlags().DesignMode)
        return;
    try {
        QString lines;
        for (int column = 0; column < m_dataFields; ++column) {
            const FieldDef& def = m_fields[column].def;
            // Uses requiredAttribute, a different flag from the required flag that post enforces.
            if (def.requiredAttribute && m_editBuffer[column].isNull())
                lines += def.name + u'(' + m_editBuffer[column].toString() + u')' + u'\r';
        }
        // Nothing is shown when every such field has a value.
        if (lines.isEmpty())
            return;
        const QString header = QStringLiteral("** ANALISE APENAS EM DESIGN        **\r"
                                              "** CAMPOS REQUERIDOS SEM PREENCHER **\r**")
            + objectName() + QStringLiteral("**\r");
        showMessage(QString(), header + lines, MessageIcon::Information);
    } catch (const Exception&) { // never blocks the post
    }
}

int TClientDataSet::changeCount() const
{
    // A record is pending when it is inserted or keeps values from before its changes; a record
    // still only in the packet never is.
    return int(std::count_if(m_records.begin(), m_records.end(), [](const Record& r) { return r.pending(); }));
}

void TClientDataSet::applyUpdates()
{
    ensureActive();
    // Posts a record being edited, so its changes are written too.
    ensureBrowsing();
    // Raises before anything is written when no provider is set.
    if (!m_provider)
        throw EDatabaseError(QStringLiteral("%1: Missing data provider or data packet").arg(objectName()));
    m_provider->applyUpdates(*this);
}

// Writes a client dataset's pending records to the table of its data fields, all in one
// transaction: inserted records as inserts (the temporary key left out, the table's own taken back),
// changed ones as updates by their key fields.
class PendingChanges {
public:
    PendingChanges(TClientDataSet& cds, const QString& table) : m_cds(cds), m_table(table)
    {
        const QString pkName = cds.GetPKFieldName();
        // m_pk is -1 when the dataset has no key field. Inserts then carry no RETURNING clause and
        // take no key back.
        m_pk = pkName.isEmpty() ? -1 : cds.fieldIndex(pkName);
    }

    // The first table a data field comes from; raises when none does.
    static QString tableOf(const TClientDataSet& cds)
    {
        QString table;
        // Stops at the first data field with a relation. Fields of other relations are left out of
        // every statement by ofTable.
        for (int c = 0; c < cds.m_dataFields && table.isEmpty(); ++c)
            table = cds.m_fields[c].def.relation;
        if (table.isEmpty())
            throw EDatabaseError(QStringLiteral("Unable to find record. No key specified"));
        return table;
    }

    // The statements run on `statement`, on the transaction's connection.
    void write(fb::Query& statement, fb::Transaction& transaction)
    {
        m_statement = &statement;
        // Records are written in arrival order, one statement each, all on the same query object.
        for (TClientDataSet::Record& record : m_cds.m_records) {
            if (!record.pending())
                continue;
            // An inserted record never gets stored values, because post does not keep them for it.
            // It is therefore written as one insert carrying its latest values.
            if (record.held->inserted)
                insert(*record.held, transaction);
            else if (record.held->stored)
                update(*record.held, transaction);
        }
    }

    // Once the transaction has committed: the inserted records take the keys the table gave them,
    // and nothing is pending any more.
    void settle()
    {
        // The Held pointers still point at the records, because each Held lives in its own
        // unique_ptr.
        for (auto& [record, key] : m_givenKeys)
            record->values[m_pk] = key;
        // Clears every held record, not only the written ones, so changeCount drops to zero and
        // cancelUpdates has nothing left to restore.
        for (TClientDataSet::Record& record : m_cds.m_records) {
            if (record.held) {
                record.held->inserted = false;
                record.held->stored.reset();
            }
        }
    }

private:
    QString column(int c) const
    {
        const FieldDef& def = m_cds.m_fields[c].def;
        // The column named in the statements is the field's origin when it has one, else its name.
        return def.origin.isEmpty() ? def.name : def.origin;
    }

    bool ofTable(int c) const { return m_cds.m_fields[c].def.relation == m_table; }

    void insert(TClientDataSet::Held& record, fb::Transaction& transaction)
    {
        fb::Params params;
        QStringList names;
        QStringList markers;
        for (int c = 0; c < m_cds.m_dataFields; ++c) {
            // For example, with key A holding -5 and a second field B of the table at column 2,
            // the statement is INSERT INTO T (B) VALUES (:P2) RETURNING A.
            if (c == m_pk && (record.values[c].isNull() || record.values[c].toLongLong() < 0))
                continue; // the temporary key never reaches the table
            if (!ofTable(c))
                continue;
            names << column(c);
            markers << QStringLiteral(":P%1").arg(c);
            // Parameters are named after the column index, so each one is unique within the
            // statement.
            params.setValue(QStringLiteral("P%1").arg(c), record.values[c]);
        }
        QString sql =
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(m_table, names.join(u','), markers.join(u','));
        if (m_pk >= 0)
            sql += QStringLiteral(" RETURNING ") + column(m_pk);
        m_statement->setSql(sql);
        m_statement->params() = params;
        const QVariantList returned = m_statement->execSqlReturning(transaction);
        // Only the first returned value is kept; settle writes it into the record once the commit
        // has succeeded.
        if (m_pk >= 0 && !returned.isEmpty())
            m_givenKeys.emplace_back(&record, returned.first());
    }

    void update(TClientDataSet::Held& record, fb::Transaction& transaction)
    {
        fb::Params params;
        QStringList sets;
        QStringList where;
        for (int c = 0; c < m_cds.m_dataFields; ++c) {
            if (!ofTable(c))
                continue;
            // A column is set only when its value differs from the stored one under the sort
            // comparison.
            if (compareValues(record.values[c], (*record.stored)[c]) != 0) {
                sets << column(c) + QStringLiteral(" = :N%1").arg(c);
                params.setValue(QStringLiteral("N%1").arg(c), record.values[c]);
            }
            // Key fields are matched by their stored values, so a record whose key itself changed
            // is still found: ID changed from 7 to 9 gives SET ID = :N0 WHERE ID = :O0, with N0 =
            // 9 and O0 = 7.
            if (m_cds.m_fields[c].def.providerFlags & FieldDef::InKey) {
                where << column(c) + QStringLiteral(" = :O%1").arg(c);
                params.setValue(QStringLiteral("O%1").arg(c), (*record.stored)[c]);
            }
        }
        // Returning before the key check lets a record with no change in this table pass even
        // without key fields.
        if (sets.isEmpty())
            return;
        if (where.isEmpty())
            throw EDatabaseError(QStringLiteral("Unable to find record. No key specified"));
        m_statement->setSql(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                .arg(m_table, sets.join(u','), where.join(QStringLiteral(" AND "))));
        m_statement->params() = params;
        m_statement->execSql(transaction);
    }

    TClientDataSet& m_cds;
    const QString m_table;
    int m_pk = -1;
    fb::Query* m_statement = nullptr;
    std::vector<std::pair<TClientDataSet::Held*, QVariant>> m_givenKeys;
};

void TDataSetProvider::applyUpdates(TClientDataSet& cds)
{
    if (!DataSet)
        throw EDatabaseError(QStringLiteral("Missing data provider or data packet"));
    // tableOf runs before the connection is opened, so a dataset with no table raises first.
    PendingChanges changes(cds, PendingChanges::tableOf(cds));
    fb::Connection* connection = DataSet->connection();
    if (!connection)
        throw EFDException(QStringLiteral("%1: Connection not defined").arg(DataSet->objectName()));
    connection->open();
    // All or nothing: every statement runs in one transaction, and the records stay pending, with
    // their temporary keys, until it has committed. A refused row leaves the database and the
    // dataset as they were, so the user can correct it and apply again.
    fb::Transaction transaction(*connection);
    fb::Query statement;
    statement.setConnection(connection);
    // An exception from any statement leaves before settle, so every held record keeps its pending
    // state and temporary key.
    changes.write(statement, transaction);
    transaction.commit();
    // Settled only after the commit, so a failed commit also leaves everything pending.
    changes.settle();
    // Tells views to read the rows again, since inserted records now show the keys the table gave
    // them.
    emit cds.orderChanged();
}

TClientDataSet::TClientDataSet(QObject* parent) : DataSet(parent) {}

// The source is asked anew on each use, so a change of entity is seen by later opens and inserts.
TClientDataSet::TClientDataSet(EntityNumberSource entityNumber, QObject* parent)
    : DataSet(parent), m_entityNumber(std::move(entityNumber))
{
}

int TClientDataSet::entityNumber() const
{
    // Without a source the entity number is -1.
    return m_entityNumber ? m_entityNumber() : -1;
}

void TClientDataSet::addDerivedField(TClientField field)
{
    // Derived fields are appended after the data fields at each open, so their columns start at
    // m_dataFields and setFieldValue refuses them.
    if (active())
        throw EDatabaseError(dataerrors::openDataset());
    m_derived.append(std::move(field));
}

void TClientDataSet::setDataPacket(const QList<FieldDef>& fields, std::vector<QVariantList> rows)
{
    // Closing and clearing first drop any earlier packet, pending changes included.
    close();
    clearData();
    m_records.reserve(rows.size());
    for (QVariantList& values : rows) {
        // Short rows are padded with nulls, and long ones are cut to the field count.
        values.resize(fields.size());
        // Every record is held from the start, with no stored values and not inserted, so none is
        // pending.
        m_records.push_back(Record{std::make_unique<Held>(Held{std::move(values), std::nullopt})});
    }
    finishOpen(fields);
}

void TClientDataSet::finishOpen(const QList<FieldDef>& fields)
{
    emit aboutToChange();
    // Undoes a half-finished open. If, for example, keyColumns raises for an order field that is
    // not a data field, the dataset is cleared, left inactive and views are told.
    auto stayClosed = qScopeGuard([this] {
        clearData();
        m_state = State::Inactive;
        emit changed();
    });
    for (const FieldDef& def : fields)
        m_fields.append(TClientField{def, FieldKind::Data, {}});
    m_dataFields = int(fields.size());
    // The fields exist now: the key and entity fields are found and made the provider's keys.
    GetPKFieldName();
    GetDBFieldName();
    m_fields.append(m_derived);
    m_order = sortedRecords(currentOrder());
    m_rowOf.assign(m_order.size(), 0);
    // Inverts the order: m_order {2,0,1} gives m_rowOf {1,2,0}.
    for (std::size_t row = 0; row < m_order.size(); ++row)
        m_rowOf[std::size_t(m_order[row])] = int(row);
    // Dismissed before the state changes, so from here on the open counts as done.
    stayClosed.dismiss();
    m_state = State::Browse;
    // With no rows the position is -1.
    placeAt(m_order.empty() ? -1 : 0, true, m_order.empty());
    emit changed();
    emit currentChanged(currentRow());
}

void TClientDataSet::clearData()
{
    // Leaves the state, the edit buffer, the derived fields and the cached key names alone;
    // callers set what they need.
    m_fields.clear();
    m_dataFields = 0;
    m_records.clear();
    m_packet = fb::RowStore();
    m_blobs.clear();
    m_blobSlot.clear();
    m_blobColumns = 0;
    m_order.clear();
    m_rowOf.clear();
}

void TClientDataSet::loadFrom(fb::Query& query)
{
    close();
    clearData();
    // opened means this call opens the query, so the guard closes it again only then, also when an
    // exception leaves.
    const bool opened = !query.active();
    query.open();
    auto closeAgain = qScopeGuard([&] {
        if (opened)
            query.close();
    });
    // All rows are fetched before recordCount is read, so the count covers the whole result.
    query.fetchAllRows();
    const QList<FieldDef> fields = query.fields();
    const int rows = query.recordCount();
    if (!opened) {
        // The query stays open for its other readers: its rows are copied, not taken.
        std::vector<QVariantList> values;
        values.reserve(std::size_t(rows));
        for (int row = 0; row < rows; ++row) {
            QVariantList record;
            record.reserve(fields.size());
            for (int column = 0; column < fields.size(); ++column)
                record.append(query.value(row, column));
            values.push_back(std::move(record));
        }
        closeAgain.dismiss();
        // Every copied record becomes held, as given values.
        setDataPacket(fields, std::move(values));
        return;
    }
    // Blobs are read now, while the query can still reach them; every other value stays packed.
    for (const FieldDef& def : fields)
        m_blobSlot.append(def.isBlob() ? m_blobColumns++ : -1);
    // Blobs are stored row by row, each row's blobs in field order.
    if (m_blobColumns > 0) {
        m_blobs.reserve(std::size_t(rows) * std::size_t(m_blobColumns));
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < fields.size(); ++column)
                if (fields[column].isBlob())
                    m_blobs.push_back(query.value(row, column));
    }
    query.exchangeRows(m_packet); // the rows change hands without a copy
    // One empty Record per packed row. None is held, so reads go to the packet until hold copies a
    // record out.
    m_records.resize(std::size_t(m_packet.size()));
    finishOpen(fields);
}

QVariant TClientDataSet::recordValue(int record, int column) const
{
    const Record& r = m_records[std::size_t(record)];
    if (r.held)
        return r.held->values[column];
    // A column with no slot, or beyond the list, is read from the packet.
    const int slot = m_blobSlot.value(column, -1);
    if (slot >= 0)
        return m_blobs[std::size_t(record) * std::size_t(m_blobColumns) + std::size_t(slot)];
    return m_packet.value(record, column);
}

QVariantList TClientDataSet::recordValues(int record) const
{
    if (const Record& r = m_records[std::size_t(record)]; r.held)
        return r.held->values;
    QVariantList values;
    values.reserve(m_dataFields);
    for (int column = 0; column < m_dataFields; ++column)
        values.append(recordValue(record, column));
    return values;
}

TClientDataSet::Held& TClientDataSet::hold(int record)
{
    Record& r = m_records[std::size_t(record)];
    // The copy is made once; after that the held values are the record's values and its packed row
    // is no longer read.
    if (!r.held)
        r.held = std::make_unique<Held>(Held{recordValues(record), std::nullopt});
    return *r.held;
}

void TClientDataSet::close()
{
    if (!active())
        return;
    emit aboutToChange();
    // The buffer is dropped without a post, so a record being edited or inserted is lost.
    m_editBuffer.clear();
    clearData();
    m_state = State::Inactive;
    placeAt(-1, true, true);
    emit changed();
    emit currentChanged(-1);
}

QVariant TClientDataSet::value(int row, int column) const
{
    ensureActive();
    const TClientField& field = m_fields[column];
    // Derived fields are computed from the row, not the record, so they follow the current order.
    if (field.kind != FieldKind::Data)
        return field.compute ? field.compute(*this, row) : QVariant();
    // Only the current row shows the edit buffer, which holds the edits not yet posted.
    if (m_state != State::Browse && row == currentRow())
        return m_editBuffer[column];
    return recordValue(m_order[std::size_t(row)], column);
}

void TClientDataSet::beforeMove()
{
    // A post that raises here stops the move.
    ensureBrowsing();
}

void TClientDataSet::edit()
{
    ensureActive();
    // When already editing or inserting, nothing changes and the buffer is kept.
    if (m_state != State::Browse)
        return;
    if (currentRow() < 0)
        throw EDatabaseError(dataerrors::emptyDataset());
    // The buffer starts as a copy of the record's values. The record itself stays unchanged until
    // post.
    m_editBuffer = recordValues(m_order[std::size_t(currentRow())]);
    m_state = State::Edit;
}

void TClientDataSet::setFieldValue(const QString& name, const QVariant& value)
{
    ensureActive();
    const int column = checkedFieldIndex(name);
    if (m_state == State::Browse)
        throw EDatabaseError(dataerrors::notInEditMode());
    // Derived columns, from m_dataFields on, cannot be set.
    if (column >= m_dataFields)
        throw EDatabaseError(dataerrors::fieldReadOnly(m_fields[column].def.name));
    m_editBuffer[column] = value;
    emit rowsChanged(currentRow(), currentRow());
}

void TClientDataSet::post()
{
    ensureActive();
    if (m_state == State::Browse)
        throw EDatabaseError(dataerrors::notInEditMode());
    // beforePost may still change the buffer, or raise to stop the post.
    if (beforePost)
        beforePost(*this);
    ReportMissingRequired();
    // A missing required value raises with the dataset still editing or inserting and nothing
    // stored.
    for (int column = 0; column < m_dataFields; ++column)
        if (m_fields[column].def.required && m_editBuffer[column].isNull())
            throw EDatabaseError(dataerrors::fieldMustHaveValue(m_fields[column].def.name));
    Held& record = hold(m_order[std::size_t(currentRow())]);
    // Stored values are taken only at a record's first post since it arrived or was last applied.
    // A value of 10 posted as 20 and then as 30 keeps 10 to return to; an inserted record keeps
    // none.
    if (!record.stored && !record.inserted)
        record.stored = record.values;
    // Compared before the values are replaced; only a change in a sort field reorders the rows.
    const bool moves = keysDiffer(record.values, m_editBuffer);
    record.values = std::exchange(m_editBuffer, {});
    m_state = State::Browse;
    emit rowsChanged(currentRow(), currentRow());
    if (moves)
        reorder(currentOrder());
}

void TClientDataSet::cancel()
{
    if (m_state == State::Browse || m_state == State::Inactive)
        return;
    if (m_state == State::Insert) { // the new record was never part of the data
        m_editBuffer.clear();
        m_state = State::Browse;
        // The inserted record is always the last one, since append adds it at the end and posts
        // any edit before that.
        const int record = int(m_records.size()) - 1;
        emit orderAboutToChange();
        m_records.pop_back();
        m_order.erase(std::find(m_order.begin(), m_order.end(), record));
        m_rowOf.pop_back();
        // Rows after the removed record's place move up, so every remaining row is renumbered.
        for (std::size_t row = 0; row < m_order.size(); ++row)
            m_rowOf[std::size_t(m_order[row])] = int(row);
        emit orderChanged();
        // Lands on the last row, or on none when the dataset is now empty.
        placeAt(m_order.empty() ? -1 : int(m_order.size()) - 1, m_order.empty(), true);
        emit currentChanged(currentRow());
        return;
    }
    // A record being edited keeps its values; only the buffer is dropped.
    m_editBuffer.clear();
    m_state = State::Browse;
    emit rowsChanged(currentRow(), currentRow());
}

void TClientDataSet::cancelUpdates()
{
    ensureActive();
    // An edit in progress is dropped, not posted.
    cancel();
    std::vector<int> restored;
    bool moves = false;
    for (std::size_t i = 0; i < m_records.size(); ++i) {
        // Only records with stored values are restored. Posted inserted records have none, so they
        // stay and remain pending.
        if (!m_records[i].held || !m_records[i].held->stored)
            continue;
        Held& record = *m_records[i].held;
        moves = moves || keysDiffer(record.values, *record.stored);
        record.values = *std::exchange(record.stored, std::nullopt);
        restored.push_back(int(i));
    }
    if (moves)
        reorder(currentOrder());
    // Rows are signalled after the reorder, so each restored record's row is its new one.
    for (int record : restored) {
        const int row = rowOf(record);
        emit rowsChanged(row, row);
    }
}

void TClientDataSet::ensureBrowsing()
{
    if (m_state == State::Edit || m_state == State::Insert)
        post();
}

TClientDataSet::Order TClientDataSet::currentOrder() const
{
    // An index name takes precedence over field names.
    if (!m_indexName.isEmpty()) {
        const TIndexDef& def = m_indexDefs.find(m_indexName);
        return {def.fields, def.descending};
    }
    return {m_indexFieldNames, false};
}

QList<int> TClientDataSet::keyColumns(const Order& order) const
{
    QList<int> keys;
    // Names are separated by ';' and blanks around them are ignored: "NAME; DB" gives two columns,
    // and an empty text gives none.
    for (const QString& name : order.fields.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int column = checkedFieldIndex(name.trimmed());
        // Derived fields cannot be sort keys.
        if (column >= m_dataFields)
            throw EDatabaseError(dataerrors::fieldNotFound(objectName(), name.trimmed()));
        keys.append(column);
    }
    return keys;
}

bool TClientDataSet::keysDiffer(const QVariantList& a, const QVariantList& b) const
{
    const QList<int> keys = keyColumns(currentOrder());
    return std::any_of(keys.begin(), keys.end(), [&](int column) { return compareValues(a[column], b[column]) != 0; });
}

std::vector<int> TClientDataSet::sortedRecords(const Order& order) const
{
    const QList<int> keys = keyColumns(order);
    std::vector<int> records(m_records.size());
    std::iota(records.begin(), records.end(), 0);
    // With no keys the rows keep arrival order, even for a descending index.
    if (keys.isEmpty())
        return records;
    // Stable, so that equal keys keep their arrival order in both directions.
    // The keys are taken out once: packed values are decoded on every read.
    std::vector<QVariantList> values(records.size());
    for (int record : records)
        for (int column : keys)
            values[std::size_t(record)].append(recordValue(record, column));
    std::stable_sort(records.begin(), records.end(), [&](int a, int b) {
        const QVariantList& x = values[std::size_t(a)];
        const QVariantList& y = values[std::size_t(b)];
        for (qsizetype k = 0; k < keys.size(); ++k) {
            const int c = compareValues(x[k], y[k]);
            if (c != 0)
                return order.descending ? c > 0 : c < 0;
        }
        return false;
    });
    return records;
}

void TClientDataSet::reorder(const Order& order)
{
    std::vector<int> records = sortedRecords(order);
    // An unchanged order sends no signals.
    if (records == m_order)
        return;
    // The current record is remembered by its record index, so the position follows it to its new
    // row.
    const int currentRecord = currentRow() >= 0 ? recordAt(currentRow()) : -1;
    emit orderAboutToChange();
    m_order = std::move(records);
    for (std::size_t row = 0; row < m_order.size(); ++row)
        m_rowOf[std::size_t(m_order[row])] = int(row);
    emit orderChanged();
    if (currentRecord >= 0)
        setCurrent(rowOf(currentRecord));
}

void TClientDataSet::setIndexName(const QString& name)
{
    Order order;
    if (!name.isEmpty()) {
        // The name is looked up first, so a missing one raises before the rows or the names
        // change.
        const TIndexDef& def = m_indexDefs.find(name);
        order = {def.fields, def.descending};
    }
    if (active()) {
        // An edit is posted before the new order applies. That post may reorder the rows by the
        // old order.
        ensureBrowsing();
        reorder(order);
    }
    m_indexName = name;
    m_indexFieldNames.clear();
}

bool TClientDataSet::findKey(const QVariantList& values)
{
    ensureActive();
    ensureBrowsing();
    const QList<int> keys = keyColumns(currentOrder());
    // Fewer values than keys search by the first keys only. More values than keys, or no order at
    // all, raise an error.
    if (keys.isEmpty() || values.size() > keys.size())
        throw EDatabaseError(QStringLiteral("%1: Field index out of range").arg(objectName()));
    // The rows are sorted by the collation, under which two different texts may compare equal:
    // search the run of rows equal under it, then take the first that holds the very values.
    const auto compareKey = [&](int record) {
        for (qsizetype i = 0; i < values.size(); ++i) {
            const int c = compareValues(recordValue(record, keys[i]), values[i]);
            if (c != 0)
                return currentOrder().descending ? -c : c;
        }
        return 0;
    };
    // Finds the first row not before the values. This relies on m_order being sorted by the
    // current order.
    auto row = std::partition_point(m_order.begin(), m_order.end(), [&](int record) { return compareKey(record) < 0; });
    // With keys NAME and values {"b"}, every row whose NAME compares equal to "b" under the
    // collation is checked, in row order.
    for (; row != m_order.end() && compareKey(*row) == 0; ++row) {
        bool same = true;
        for (qsizetype i = 0; i < values.size() && same; ++i) {
            const QVariant stored = recordValue(*row, keys[i]);
            // Here the match must be exact: QVariant equality, with null matching only null.
            same = stored.isNull() == values[i].isNull() && stored == values[i];
        }
        if (same) {
            setPosition(int(row - m_order.begin()), false, false);
            return true;
        }
    }
    // The position is left where it was.
    return false;
}

void TClientDataSet::setIndexFieldNames(const QString& fields)
{
    // While the dataset is closed, the names are only stored. The next open checks them and raises
    // when one is not a data field.
    if (active()) {
        ensureBrowsing();
        reorder({fields, false});
    }
    m_indexFieldNames = fields;
    m_indexName.clear();
}

} // namespace auditra
