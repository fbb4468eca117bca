#include "data/fb/Query.h"

#include "data/fb/Connection.h"
#include "core/DataErrors.h"
#include "data/fb/FbApi.h"
#include "data/fb/Statement.h"
#include "core/Win1252.h"

using namespace Firebird;

namespace auditra::fb {
namespace {

constexpr unsigned kCharsetUtf8 = 4;
constexpr unsigned kCharsetUnicodeFss = 3;

FieldType fieldType(unsigned sqlType, int subType, int scale)
{
    switch (sqlType) {
    case SQL_VARYING: return FieldType::String;
    case SQL_TEXT: return FieldType::FixedChar;
    case SQL_SHORT: return scale ? FieldType::Numeric : FieldType::SmallInt;
    case SQL_LONG: return scale ? FieldType::Numeric : FieldType::Integer;
    case SQL_INT64: return scale ? FieldType::Numeric : FieldType::BigInt;
    case SQL_FLOAT: return FieldType::Float;
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return FieldType::Double;
    case SQL_TYPE_DATE: return FieldType::Date;
    case SQL_TYPE_TIME: return FieldType::Time;
    case SQL_TIMESTAMP: return FieldType::Timestamp;
    case SQL_BOOLEAN: return FieldType::Boolean;
    case SQL_BLOB: return subType == 1 ? FieldType::Memo : FieldType::Blob;
    default: return FieldType::Unknown;
    }
}

QList<FieldDef> describe(IMessageMetadata* meta)
{
    QList<FieldDef> fields;
    if (!meta)
        return fields;
    guarded([&] {
        Status st;
        const unsigned count = meta->getCount(&st);
        for (unsigned i = 0; i < count; ++i) {
            FieldDef f;
            f.name = win1252::decode(QByteArrayView(meta->getAlias(&st, i)));
            f.sqlType = meta->getType(&st, i) & ~1u;
            f.scale = meta->getScale(&st, i);
            f.type = fieldType(f.sqlType, meta->getSubType(&st, i), f.scale);
            f.required = !meta->isNullable(&st, i);
            f.length = meta->getLength(&st, i);
            f.offset = meta->getOffset(&st, i);
            f.nullOffset = meta->getNullOffset(&st, i);
            if (f.type == FieldType::String || f.type == FieldType::FixedChar) {
                const unsigned cs = meta->getCharSet(&st, i);
                const int bytesPerChar = cs == kCharsetUtf8 ? 4 : cs == kCharsetUnicodeFss ? 3 : 1;
                f.size = int(f.length) / bytesPerChar;
            }
            fields.append(f);
        }
    });
    return fields;
}

} // namespace

Query::Query(QObject* parent) : QObject(parent) {}

Query::~Query()
{
    close();
    if (m_connection)
        m_connection->detach(this);
}

void Query::setConnection(Connection* connection)
{
    if (connection == m_connection)
        return;
    close();
    dropPrepared();
    if (m_connection)
        m_connection->detach(this);
    m_connection = connection;
    if (m_connection)
        m_connection->attach(this);
}

void Query::setSql(const QString& sql)
{
    if (sql == m_sql)
        return;
    close();
    m_sql = sql;
    m_statement.reset();
}

void Query::dropPrepared()
{
    close();
    m_statement.reset();
}

void Query::ensureActive() const
{
    if (!m_active)
        throw EDatabaseError(dataerrors::closedDataset());
}

void Query::open()
{
    if (m_active)
        return;
    if (beforeOpen)
        beforeOpen(*this);
    if (!m_connection)
        throw EFDException(QStringLiteral("%1: Connection not defined").arg(objectName()));
    m_connection->open();

    auto transaction = std::make_unique<Transaction>(*m_connection);
    if (!m_statement || m_statement->sql() != m_sql)
        m_statement = std::make_unique<Statement>(*m_connection, transaction->handle(), m_sql);
    Ref<IResultSet> cursor = m_statement->openCursor(transaction->handle(), m_params);

    emit aboutToChange();
    m_rows = RowStore(describe(m_statement->outputMetadata()));
    watching(*m_connection, [&] {
        Status st;
        m_buffer.assign(m_statement->outputMetadata()->getMessageLength(&st), 0);
    });
    m_transaction = std::move(transaction);
    m_cursor = cursor.release();
    m_active = true;
    m_current = -1;
    try {
        if (m_fetchAll)
            fetchAllRows();
        else
            fetchMore();
    } catch (...) {
        close();
        throw;
    }
    m_current = m_rows.size() > 0 ? 0 : -1;
    m_bof = true;
    m_eof = m_rows.size() == 0;
    emit changed();
    emit currentChanged(m_current);
}

void Query::close()
{
    if (!m_active)
        return;
    emit aboutToChange();
    // Marked closed first: a lost connection found while closing closes its datasets again.
    m_active = false;
    IResultSet* cursor = std::exchange(m_cursor, nullptr);
    const std::unique_ptr<Transaction> transaction = std::move(m_transaction);
    if (cursor) {
        Status st;
        try {
            cursor->close(&st); // releases on success
        } catch (const FbException&) {
            cursor->release();
        }
    }
    if (transaction) {
        try {
            transaction->commit();
        } catch (const Exception&) { // the read-only work of a dataset has nothing to lose
        }
    }
    m_rows.clear();
    m_current = -1;
    m_eof = m_bof = true;
    emit changed();
    emit currentChanged(m_current);
}

void Query::execSql()
{
    close();
    if (!m_connection)
        throw EFDException(QStringLiteral("%1: Connection not defined").arg(objectName()));
    m_connection->open();
    Transaction transaction(*m_connection);
    if (!m_statement || m_statement->sql() != m_sql)
        m_statement = std::make_unique<Statement>(*m_connection, transaction.handle(), m_sql);
    m_statement->execute(transaction.handle(), m_params);
    transaction.commit();
}

int Query::recordCount() const
{
    return m_rows.size();
}

void Query::finishCursor()
{
    IResultSet* cursor = std::exchange(m_cursor, nullptr);
    const std::unique_ptr<Transaction> transaction = std::move(m_transaction);
    try {
        watching(*m_connection, [&] {
            Status st;
            cursor->close(&st); // releases on success
        });
    } catch (const Exception&) {
        cursor->release();
        throw;
    }
    transaction->commit();
}

int Query::fetchMore(int rows)
{
    if (!m_active || !m_cursor)
        return 0;
    const int wanted = rows > 0 ? rows : m_rowsetSize;
    const int first = m_rows.size();
    watching(*m_connection, [&] {
        Status st;
        for (int n = 0; n < wanted; ++n) {
            if (m_cursor->fetchNext(&st, m_buffer.data()) != IStatus::RESULT_OK) {
                finishCursor();
                break;
            }
            m_rows.appendFromMessage(m_buffer.data());
        }
    });
    const int added = m_rows.size() - first;
    if (added > 0)
        emit rowsFetched(first, m_rows.size() - 1);
    return added;
}

void Query::fetchAllRows()
{
    while (m_cursor)
        fetchMore(4096);
}

void Query::exchangeRows(RowStore& other)
{
    if (other.fields().isEmpty())
        other = RowStore(m_rows.fields());
    else
        other.recycle();
    std::swap(m_rows, other);
    m_current = -1;
}

void Query::setCurrent(int row)
{
    if (row == m_current)
        return;
    m_current = row;
    emit currentChanged(row);
}

void Query::first()
{
    ensureActive();
    m_bof = true;
    m_eof = isEmpty();
    setCurrent(isEmpty() ? -1 : 0);
}

void Query::next()
{
    ensureActive();
    if (m_current + 1 >= m_rows.size())
        fetchMore();
    if (m_current + 1 < m_rows.size()) {
        m_bof = false;
        m_eof = false;
        setCurrent(m_current + 1);
    } else {
        m_eof = true;
    }
}

void Query::prior()
{
    ensureActive();
    if (m_current > 0) {
        m_eof = false;
        m_bof = false;
        setCurrent(m_current - 1);
    } else {
        m_bof = true;
    }
}

void Query::last()
{
    ensureActive();
    fetchAllRows();
    m_eof = true;
    m_bof = isEmpty();
    setCurrent(m_rows.size() - 1);
}

void Query::moveTo(int row)
{
    ensureActive();
    while (row >= m_rows.size() && m_cursor)
        fetchMore();
    if (isEmpty())
        return;
    row = qBound(0, row, m_rows.size() - 1);
    m_bof = row == 0;
    m_eof = row == m_rows.size() - 1 && fetchedAll();
    setCurrent(row);
}

int Query::fieldIndex(const QString& name) const
{
    const QList<FieldDef>& defs = fields();
    for (int i = 0; i < defs.size(); ++i)
        if (defs[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int Query::checkedFieldIndex(const QString& name) const
{
    const int index = fieldIndex(name);
    if (index < 0)
        throw EDatabaseError(dataerrors::fieldNotFound(objectName(), name));
    return index;
}

bool Query::isNull(int row, int column) const
{
    return m_rows.isNull(row, column);
}

QVariant Query::value(int row, int column) const
{
    ensureActive();
    if (fields()[column].isBlob())
        return readBlobValue(row, column);
    return m_rows.value(row, column);
}

QVariant Query::fieldValue(const QString& name) const
{
    ensureActive();
    const int column = checkedFieldIndex(name);
    return m_current < 0 ? QVariant() : value(m_current, column);
}

QVariant Query::readBlobValue(int row, int column) const
{
    if (m_rows.isNull(row, column))
        return {};
    const BlobId id = m_rows.blobId(row, column);
    const ISC_QUAD quad{ISC_LONG(id.high), id.low};
    QByteArray bytes;
    if (m_transaction) {
        bytes = readBlob(*m_connection, m_transaction->handle(), quad);
    } else { // the cursor's transaction has ended: a short one of its own
        Transaction transaction(*m_connection);
        bytes = readBlob(*m_connection, transaction.handle(), quad);
        transaction.commit();
    }
    if (fields()[column].type == FieldType::Memo)
        return win1252::decode(bytes);
    return bytes;
}

} // namespace auditra::fb
