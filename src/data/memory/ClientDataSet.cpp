#include "data/memory/ClientDataSet.h"

#include "core/DataErrors.h"
#include "data/fb/Query.h"
#include "core/Exceptions.h"

#include <QScopeGuard>

#include <algorithm>
#include <numeric>

namespace auditra {
namespace {

// Nulls come first; texts compare as the user reads them, other values by their own order.
int compareValues(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return int(b.isNull()) - int(a.isNull());
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
        return QString::localeAwareCompare(a.toString(), b.toString());
    const QPartialOrdering order = QVariant::compare(a, b);
    if (order == QPartialOrdering::Less)
        return -1;
    if (order == QPartialOrdering::Greater)
        return 1;
    if (order == QPartialOrdering::Equivalent)
        return 0;
    return QString::localeAwareCompare(a.toString(), b.toString());
}

} // namespace

TClientDataSet::TClientDataSet(QObject* parent) : DataSet(parent) {}

void TClientDataSet::addDerivedField(TClientField field)
{
    if (active())
        throw EDatabaseError(dataerrors::openDataset());
    m_derived.append(std::move(field));
}

void TClientDataSet::setDataPacket(const QList<FieldDef>& fields, std::vector<QVariantList> rows)
{
    close();
    emit aboutToChange();
    auto stayClosed = qScopeGuard([this] {
        m_fields.clear();
        m_records.clear();
        m_order.clear();
        m_rowOf.clear();
        m_state = State::Inactive;
        emit changed();
    });
    for (const FieldDef& def : fields)
        m_fields.append(TClientField{def, FieldKind::Data, {}});
    m_dataFields = int(fields.size());
    m_fields.append(m_derived);
    m_records.reserve(rows.size());
    for (QVariantList& values : rows) {
        values.resize(m_dataFields);
        m_records.push_back(Record{std::move(values), std::nullopt});
    }
    m_order = sortedRecords(currentOrder());
    m_rowOf.assign(m_order.size(), 0);
    for (std::size_t row = 0; row < m_order.size(); ++row)
        m_rowOf[std::size_t(m_order[row])] = int(row);
    stayClosed.dismiss();
    m_state = State::Browse;
    placeAt(m_order.empty() ? -1 : 0, true, m_order.empty());
    emit changed();
    emit currentChanged(currentRow());
}

void TClientDataSet::loadFrom(fb::Query& query)
{
    const bool opened = !query.active();
    query.open();
    auto closeAgain = qScopeGuard([&] {
        if (opened)
            query.close();
    });
    query.fetchAllRows();
    const QList<FieldDef> fields = query.fields();
    std::vector<QVariantList> rows;
    rows.reserve(std::size_t(query.recordCount()));
    for (int row = 0; row < query.recordCount(); ++row) {
        QVariantList values;
        values.reserve(fields.size());
        for (int column = 0; column < fields.size(); ++column)
            values.append(query.value(row, column));
        rows.push_back(std::move(values));
    }
    setDataPacket(fields, std::move(rows));
}

void TClientDataSet::close()
{
    if (!active())
        return;
    emit aboutToChange();
    m_editBuffer.clear();
    m_fields.clear();
    m_dataFields = 0;
    m_records.clear();
    m_order.clear();
    m_rowOf.clear();
    m_state = State::Inactive;
    placeAt(-1, true, true);
    emit changed();
    emit currentChanged(-1);
}

QVariant TClientDataSet::value(int row, int column) const
{
    ensureActive();
    const TClientField& field = m_fields[column];
    if (field.kind != FieldKind::Data)
        return field.compute ? field.compute(*this, row) : QVariant();
    if (m_state == State::Edit && row == currentRow())
        return m_editBuffer[column];
    return m_records[std::size_t(m_order[std::size_t(row)])].values[column];
}

void TClientDataSet::beforeMove()
{
    ensureBrowsing();
}

void TClientDataSet::edit()
{
    ensureActive();
    if (m_state == State::Edit)
        return;
    if (currentRow() < 0)
        throw EDatabaseError(dataerrors::emptyDataset());
    m_editBuffer = m_records[std::size_t(m_order[std::size_t(currentRow())])].values;
    m_state = State::Edit;
}

void TClientDataSet::setFieldValue(const QString& name, const QVariant& value)
{
    ensureActive();
    const int column = checkedFieldIndex(name);
    if (m_state != State::Edit)
        throw EDatabaseError(dataerrors::notInEditMode());
    if (column >= m_dataFields)
        throw EDatabaseError(dataerrors::fieldReadOnly(m_fields[column].def.name));
    m_editBuffer[column] = value;
    emit rowChanged(currentRow());
}

void TClientDataSet::post()
{
    ensureActive();
    if (m_state != State::Edit)
        throw EDatabaseError(dataerrors::notInEditMode());
    for (int column = 0; column < m_dataFields; ++column)
        if (m_fields[column].def.required && m_editBuffer[column].isNull())
            throw EDatabaseError(dataerrors::fieldMustHaveValue(m_fields[column].def.name));
    Record& record = m_records[std::size_t(m_order[std::size_t(currentRow())])];
    if (!record.stored)
        record.stored = record.values;
    const bool moves = keysDiffer(record.values, m_editBuffer);
    record.values = std::exchange(m_editBuffer, {});
    m_state = State::Browse;
    emit rowChanged(currentRow());
    if (moves)
        reorder(currentOrder());
}

void TClientDataSet::cancel()
{
    if (m_state != State::Edit)
        return;
    m_editBuffer.clear();
    m_state = State::Browse;
    emit rowChanged(currentRow());
}

void TClientDataSet::cancelUpdates()
{
    ensureActive();
    cancel();
    std::vector<int> restored;
    bool moves = false;
    for (std::size_t i = 0; i < m_records.size(); ++i) {
        Record& record = m_records[i];
        if (!record.stored)
            continue;
        moves = moves || keysDiffer(record.values, *record.stored);
        record.values = *std::exchange(record.stored, std::nullopt);
        restored.push_back(int(i));
    }
    if (moves)
        reorder(currentOrder());
    for (int record : restored)
        emit rowChanged(rowOf(record));
}

void TClientDataSet::ensureBrowsing()
{
    if (m_state == State::Edit)
        post();
}

TClientDataSet::Order TClientDataSet::currentOrder() const
{
    if (!m_indexName.isEmpty()) {
        const TIndexDef& def = m_indexDefs.find(m_indexName);
        return {def.fields, def.descending};
    }
    return {m_indexFieldNames, false};
}

QList<int> TClientDataSet::keyColumns(const Order& order) const
{
    QList<int> keys;
    for (const QString& name : order.fields.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int column = checkedFieldIndex(name.trimmed());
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
    if (keys.isEmpty())
        return records;
    // Stable, so that equal keys keep their arrival order in both directions.
    std::stable_sort(records.begin(), records.end(), [&](int a, int b) {
        const QVariantList& x = m_records[std::size_t(a)].values;
        const QVariantList& y = m_records[std::size_t(b)].values;
        for (int column : keys) {
            const int c = compareValues(x[column], y[column]);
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
    if (records == m_order)
        return;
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
        const TIndexDef& def = m_indexDefs.find(name);
        order = {def.fields, def.descending};
    }
    if (active()) {
        ensureBrowsing();
        reorder(order);
    }
    m_indexName = name;
    m_indexFieldNames.clear();
}

void TClientDataSet::setIndexFieldNames(const QString& fields)
{
    if (active()) {
        ensureBrowsing();
        reorder({fields, false});
    }
    m_indexFieldNames = fields;
    m_indexName.clear();
}

} // namespace auditra
