/*
 * Runs a statement as a dataset. open reuses the prepared statement while its text is unchanged,
 * opens a cursor in a transaction of its own, and copies fetched rows from one output buffer into
 * a RowStore, a block at a time. When the cursor has no more rows, finishCursor closes it and
 * commits its transaction. Blob values are read later through that transaction, or through a short
 * one once it has ended. The execSql variants close any open result and run without a cursor, in
 * their own transaction or the caller's.
 */
#include "data/fb/Query.h"

#include "core/DataErrors.h"
#include "core/Win1252.h"
#include "data/fb/Connection.h"
#include "data/fb/FbApi.h"
#include "data/fb/Statement.h"

using namespace Firebird;

namespace auditra::fb {
namespace {

constexpr unsigned kCharsetUtf8 = 4;
constexpr unsigned kCharsetUnicodeFss = 3;

// Integer columns with a nonzero scale are fixed-point, so an SQL_LONG column with scale -2
// becomes Numeric. Blob subtype 1 becomes Memo.
FieldType fieldType(unsigned sqlType, int subType, int scale)
{
    switch (sqlType) {
    case SQL_VARYING:
        return FieldType::String;
    case SQL_TEXT:
        return FieldType::FixedChar;
    case SQL_SHORT:
        return scale ? FieldType::Numeric : FieldType::SmallInt;
    case SQL_LONG:
        return scale ? FieldType::Numeric : FieldType::Integer;
    case SQL_INT64:
        return scale ? FieldType::Numeric : FieldType::BigInt;
    case SQL_FLOAT:
        return FieldType::Float;
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return FieldType::Double;
    case SQL_TYPE_DATE:
        return FieldType::Date;
    case SQL_TYPE_TIME:
        return FieldType::Time;
    case SQL_TIMESTAMP:
        return FieldType::Timestamp;
    case SQL_BOOLEAN:
        return FieldType::Boolean;
    case SQL_BLOB:
        return subType == 1 ? FieldType::Memo : FieldType::Blob;
    default:
        return FieldType::Unknown;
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
            // The lowest bit is cleared so the comparisons with the SQL_* codes, which are even,
            // match whatever that bit holds.
            f.sqlType = meta->getType(&st, i) & ~1u;
            f.scale = meta->getScale(&st, i);
            f.type = fieldType(f.sqlType, meta->getSubType(&st, i), f.scale);
            f.required = !meta->isNullable(&st, i);
            f.requiredAttribute = f.required;
            f.relation = win1252::decode(QByteArrayView(meta->getRelation(&st, i))).trimmed();
            f.origin = win1252::decode(QByteArrayView(meta->getField(&st, i))).trimmed();
            f.length = meta->getLength(&st, i);
            f.offset = meta->getOffset(&st, i);
            f.nullOffset = meta->getNullOffset(&st, i);
            if (f.type == FieldType::String || f.type == FieldType::FixedChar) {
                const unsigned cs = meta->getCharSet(&st, i);
                // length is in bytes and size in characters, so a UTF8 column of length 40 has
                // size 10. Any character set but the two named counts one byte per character.
                const int bytesPerChar = cs == kCharsetUtf8 ? 4 : cs == kCharsetUnicodeFss ? 3 : 1;
                f.size = int(f.length) / bytesPerChar;
            }
            fields.append(f);
        }
    });
    return fields;
}

} // namespace

Query::Query(QObject* parent) : DataSet(parent) {}

Query::~Query()
{
    close();
    if (m_connection)
        m_connection->detach(this);
}

void Query::setConnection(Connection* connection)
{
    // Switching connections first drops the open result and the prepared statement, which was
    // prepared on the old connection's attachment.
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
    // An unchanged text leaves an open result open. A new text discards the prepared statement, so
    // the next open or execute prepares it again.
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

void Query::open()
{
    if (m_active)
        return;
    if (beforeOpen)
        beforeOpen(*this);
    if (!m_connection)
        throw EFDException(QStringLiteral("%1: Connection not defined").arg(objectName()));
    m_connection->open();

    // The transaction and cursor stay in locals until the cursor has opened, so a failure while
    // preparing or opening leaves m_transaction, m_cursor and m_active as they were.
    auto transaction = std::make_unique<Transaction>(*m_connection);
    if (!m_statement || m_statement->sql() != m_sql)
        m_statement = std::make_unique<Statement>(*m_connection, transaction->handle(), m_sql);
    Ref<IResultSet> cursor = m_statement->openCursor(transaction->handle(), m_params);

    emit aboutToChange();
    QList<FieldDef> defs = describe(m_statement->outputMetadata());
    InternalInitFieldDefs(defs);
    m_rows = RowStore(defs);
    watching(*m_connection, [&] {
        Status st;
        // One buffer sized to the output message receives every fetched row before RowStore copies
        // it.
        m_buffer.assign(m_statement->outputMetadata()->getMessageLength(&st), 0);
    });
    m_transaction = std::move(transaction);
    m_cursor = std::move(cursor);
    m_active = true;
    // No row is current while fetching, and a failed fetch closes the query again rather than
    // leaving it active. Afterwards the first row becomes current, or none with eof set when the
    // result is empty.
    placeAt(-1, true, true);
    try {
        if (m_fetchAll)
            fetchAllRows();
        else
            fetchMore();
    } catch (...) {
        close();
        throw;
    }
    placeAt(m_rows.size() > 0 ? 0 : -1, true, m_rows.size() == 0);
    emit changed();
    emit currentChanged(currentRow());
}

void Query::close()
{
    if (!m_active)
        return;
    emit aboutToChange();
    // Marked closed first: a lost connection found while closing closes its datasets again.
    m_active = false;
    // Moving the transaction into a local clears m_transaction even if the commit raises.
    const std::unique_ptr<Transaction> transaction = std::move(m_transaction);
    finishQuietly(m_cursor, [](IResultSet& cursor, ThrowStatusWrapper* st) { cursor.close(st); });
    if (transaction) {
        try {
            transaction->commit();
        } catch (const Exception&) { // the read-only work of a dataset has nothing to lose
        }
    }
    m_rows.clear();
    placeAt(-1, true, true);
    emit changed();
    emit currentChanged(-1);
}

void Query::openWithRows(RowStore&& rows)
{
    close();
    emit aboutToChange();
    m_rows = std::move(rows);
    m_active = true;
    // A dataset that keeps its rows elsewhere counts them itself.
    placeAt(recordCount() > 0 ? 0 : -1, true, recordCount() == 0);
    emit changed();
    emit currentChanged(currentRow());
}

void Query::execute(std::vector<unsigned char>* out)
{
    if (!m_connection)
        throw EFDException(QStringLiteral("%1: Connection not defined").arg(objectName()));
    m_connection->open();
    Transaction transaction(*m_connection);
    execute(transaction, out);
    transaction.commit();
}

void Query::execute(Transaction& transaction, std::vector<unsigned char>* out)
{
    // Closing first ends any open cursor before the statement is reused or replaced. beforeExecute
    // runs before the statement is prepared and its parameters are bound.
    close();
    if (!m_connection)
        throw EFDException(QStringLiteral("%1: Connection not defined").arg(objectName()));
    if (beforeExecute)
        beforeExecute(*this);
    if (!m_statement || m_statement->sql() != m_sql)
        m_statement = std::make_unique<Statement>(*m_connection, transaction.handle(), m_sql);
    m_statement->execute(transaction.handle(), m_params, out);
}

void Query::execSql()
{
    execute(nullptr);
}

QVariantList Query::execSqlReturning()
{
    std::vector<unsigned char> out;
    execute(&out);
    return returnedValues(out);
}

void Query::execSql(Transaction& transaction)
{
    execute(transaction, nullptr);
}

QVariantList Query::execSqlReturning(Transaction& transaction)
{
    std::vector<unsigned char> out;
    execute(transaction, &out);
    return returnedValues(out);
}

QVariantList Query::returnedValues(const std::vector<unsigned char>& out) const
{
    QVariantList values;
    // An empty buffer means there was no output message. Otherwise the single returned row is
    // decoded through a one-row RowStore built from the output description.
    if (!out.empty()) {
        RowStore row(describe(m_statement->outputMetadata()));
        row.appendFromMessage(out.data());
        for (int column = 0; column < row.fields().size(); ++column)
            values.append(row.value(0, column));
    }
    return values;
}

int Query::recordCount() const
{
    return m_rows.size();
}

void Query::finishCursor()
{
    // m_transaction is cleared before the commit, so blob values asked for afterwards are read
    // through a short transaction of their own.
    const std::unique_ptr<Transaction> transaction = std::move(m_transaction);
    watching(*m_connection,
             [&] { finish(m_cursor, [](IResultSet& cursor, ThrowStatusWrapper* st) { cursor.close(st); }); });
    transaction->commit();
}

int Query::fetchMore(int rows)
{
    if (!m_active || !m_cursor)
        return 0;
    // With no count, one rowset is fetched (50 rows by default). Reaching the end finishes the
    // cursor. If 30 rows arrive after 100, rowsFetched(100, 129) is emitted.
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

int Query::fetchKeys(int column, int rows, std::vector<qint64>& keys)
{
    if (!m_active || !m_cursor)
        return 0;
    const FieldDef& key = fields()[column];
    int fetched = 0;
    watching(*m_connection, [&] {
        Status st;
        // Only the key's bytes at its offset in the shared buffer are read; the buffer is not
        // resized in the loop, so the pointer stays valid. SMALLINT and INTEGER keys are read at
        // their own width, any other type as a 64-bit integer. No row is kept in m_rows.
        const unsigned char* value = m_buffer.data() + key.offset;
        for (; fetched < rows; ++fetched) {
            if (m_cursor->fetchNext(&st, m_buffer.data()) != IStatus::RESULT_OK) {
                finishCursor();
                break;
            }
            switch (key.sqlType) {
            case SQL_SHORT:
                keys.push_back(readUnaligned<ISC_SHORT>(value));
                break;
            case SQL_LONG:
                keys.push_back(readUnaligned<ISC_LONG>(value));
                break;
            default:
                keys.push_back(readUnaligned<ISC_INT64>(value));
                break;
            }
        }
    });
    return fetched;
}

void Query::exchangeRows(RowStore& other)
{
    // A store with no fields gets this query's fields; otherwise recycle keeps its memory for
    // reuse. After the swap this query holds the emptied store, no row is current, and bof and eof
    // keep their values.
    if (other.fields().isEmpty())
        other = RowStore(m_rows.fields());
    else
        other.recycle();
    std::swap(m_rows, other);
    placeAt(-1, bof(), eof());
}

bool Query::isNull(int row, int column) const
{
    return m_rows.isNull(row, column);
}

QVariant Query::value(int row, int column) const
{
    ensureActive();
    if (fields()[column].isBlob())
        return blobValue(m_rows, row, column);
    return m_rows.value(row, column);
}

QVariant Query::blobValue(const RowStore& rows, int row, int column) const
{
    // A null blob gives an invalid QVariant. The cursor's transaction is used while it is open.
    // Memo columns are decoded from WIN1252 into a QString; other blobs stay as bytes.
    if (rows.isNull(row, column))
        return {};
    const BlobId id = rows.blobId(row, column);
    const ISC_QUAD quad{ISC_LONG(id.high), id.low};
    QByteArray bytes;
    if (m_transaction) {
        bytes = readBlob(*m_connection, m_transaction->handle(), quad);
    } else { // the cursor's transaction has ended: a short one of its own
        Transaction transaction(*m_connection);
        bytes = readBlob(*m_connection, transaction.handle(), quad);
        transaction.commit();
    }
    if (rows.fields()[column].type == FieldType::Memo)
        return win1252::decode(bytes);
    return bytes;
}

} // namespace auditra::fb
