#include "data/fb/Statement.h"

#include "core/Win1252.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cstring>

using namespace Firebird;

namespace auditra::fb {
namespace {

constexpr unsigned kCharsetOctets = 1;
constexpr unsigned kCharsetWin1252 = 53;
constexpr qint64 kJulianDayOfWireDayZero = 2400001;
constexpr unsigned kBlobSegment = 32 * 1024;

bool isText(unsigned type)
{
    return type == SQL_TEXT || type == SQL_VARYING;
}

template <typename T>
void put(std::vector<unsigned char>& buffer, unsigned offset, T value)
{
    std::memcpy(buffer.data() + offset, &value, sizeof value);
}

} // namespace

QDate toQDate(ISC_DATE date) { return QDate::fromJulianDay(qint64(date) + kJulianDayOfWireDayZero); }
QTime toQTime(ISC_TIME time) { return QTime::fromMSecsSinceStartOfDay(int(time / 10)); }
ISC_DATE toIscDate(const QDate& date) { return ISC_DATE(date.toJulianDay() - kJulianDayOfWireDayZero); }
ISC_TIME toIscTime(const QTime& time) { return ISC_TIME(time.msecsSinceStartOfDay()) * 10; }

Statement::Statement(Connection& connection, ITransaction* transaction, const QString& sql)
    : m_connection(connection), m_sql(sql)
{
    const PositionalSql positional = toPositional(sql);
    m_paramNames = positional.names;
    const QByteArray text = win1252::encode(positional.sql);
    watching(m_connection, [&] {
        Status st;
        m_statement.reset(m_connection.attachment()->prepare(
            &st, transaction, 0, text.constData(), unsigned(m_connection.params().dialect),
            IStatement::PREPARE_PREFETCH_METADATA));
        m_type = m_statement->getType(&st);
        m_input.reset(m_statement->getInputMetadata(&st));
        m_output.reset(m_statement->getOutputMetadata(&st));
    });
}

bool Statement::returnsRows() const
{
    return m_type == isc_info_sql_stmt_select || m_type == isc_info_sql_stmt_select_for_upd;
}

Statement::InputMessage Statement::bind(ITransaction* transaction, const Params& params)
{
    InputMessage message;
    if (m_paramNames.isEmpty())
        return message;
    QList<QVariant> values;
    for (const QString& name : m_paramNames)
        values.append(params.value(name));

    Status st;
    // Text, chosen wire types and blob ids must outlive the builder's layout pass.
    QList<QByteArray> bytes(values.size());
    guarded([&] {
        Ref<IMetadataBuilder> builder(m_input->getBuilder(&st));
        IMetadataBuilder* raw = builder.get();
        for (unsigned i = 0; i < unsigned(values.size()); ++i) {
            const QVariant& v = values[int(i)];
            const unsigned serverType = m_input->getType(&st, i);
            if (v.isNull() || serverType == SQL_BLOB)
                continue; // sent as described; blobs get their id below
            switch (v.typeId()) {
            case QMetaType::QString:
                bytes[int(i)] = win1252::encode(v.toString());
                raw->setType(&st, i, SQL_VARYING);
                raw->setLength(&st, i, unsigned(qMax<qsizetype>(1, bytes[int(i)].size())));
                raw->setCharSet(&st, i, isText(serverType) ? m_input->getCharSet(&st, i) : kCharsetWin1252);
                break;
            case QMetaType::QByteArray:
                bytes[int(i)] = v.toByteArray();
                raw->setType(&st, i, SQL_VARYING);
                raw->setLength(&st, i, unsigned(qMax<qsizetype>(1, bytes[int(i)].size())));
                raw->setCharSet(&st, i, kCharsetOctets);
                break;
            case QMetaType::Bool:
                raw->setType(&st, i, SQL_BOOLEAN);
                raw->setLength(&st, i, 1);
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                raw->setType(&st, i, SQL_DOUBLE);
                raw->setLength(&st, i, sizeof(double));
                break;
            case QMetaType::QDate:
                raw->setType(&st, i, SQL_TYPE_DATE);
                raw->setLength(&st, i, sizeof(ISC_DATE));
                break;
            case QMetaType::QTime:
                raw->setType(&st, i, SQL_TYPE_TIME);
                raw->setLength(&st, i, sizeof(ISC_TIME));
                break;
            case QMetaType::QDateTime:
                raw->setType(&st, i, SQL_TIMESTAMP);
                raw->setLength(&st, i, sizeof(ISC_TIMESTAMP));
                break;
            default: // every integer type
                raw->setType(&st, i, SQL_INT64);
                raw->setLength(&st, i, sizeof(qint64));
                raw->setScale(&st, i, 0);
                break;
            }
        }
        message.metadata.reset(raw->getMetadata(&st));
    });

    IMessageMetadata* meta = message.metadata.get();
    guarded([&] {
        message.buffer.assign(meta->getMessageLength(&st), 0);
        for (unsigned i = 0; i < unsigned(values.size()); ++i) {
            const QVariant& v = values[int(i)];
            const unsigned offset = meta->getOffset(&st, i);
            put<ISC_SHORT>(message.buffer, meta->getNullOffset(&st, i), v.isNull() ? -1 : 0);
            if (v.isNull())
                continue;
            switch (meta->getType(&st, i) & ~1u) {
            case SQL_BLOB: {
                const QByteArray data = v.typeId() == QMetaType::QString ? win1252::encode(v.toString())
                                                                         : v.toByteArray();
                put(message.buffer, offset, writeBlob(m_connection, transaction, data));
                break;
            }
            case SQL_VARYING: {
                const QByteArray& b = bytes[int(i)];
                put<ISC_USHORT>(message.buffer, offset, ISC_USHORT(b.size()));
                std::memcpy(message.buffer.data() + offset + 2, b.constData(), std::size_t(b.size()));
                break;
            }
            case SQL_BOOLEAN:
                put<unsigned char>(message.buffer, offset, v.toBool() ? 1 : 0);
                break;
            case SQL_DOUBLE:
                put<double>(message.buffer, offset, v.toDouble());
                break;
            case SQL_TYPE_DATE:
                put(message.buffer, offset, toIscDate(v.toDate()));
                break;
            case SQL_TYPE_TIME:
                put(message.buffer, offset, toIscTime(v.toTime()));
                break;
            case SQL_TIMESTAMP: {
                const QDateTime dt = v.toDateTime();
                put(message.buffer, offset, ISC_TIMESTAMP{toIscDate(dt.date()), toIscTime(dt.time())});
                break;
            }
            default:
                put<qint64>(message.buffer, offset, v.toLongLong());
                break;
            }
        }
    });
    return message;
}

void Statement::execute(ITransaction* transaction, const Params& params)
{
    InputMessage in = bind(transaction, params);
    watching(m_connection, [&] {
        Status st;
        // A procedure's output row, if any, is received and dropped.
        std::vector<unsigned char> out(m_output ? m_output->getMessageLength(&st) : 0);
        m_statement->execute(&st, transaction, in.metadata.get(), in.buffer.empty() ? nullptr : in.buffer.data(),
                             out.empty() ? nullptr : m_output.get(), out.empty() ? nullptr : out.data());
    });
}

Ref<IResultSet> Statement::openCursor(ITransaction* transaction, const Params& params)
{
    InputMessage in = bind(transaction, params);
    return watching(m_connection, [&] {
        Status st;
        return Ref<IResultSet>(m_statement->openCursor(&st, transaction, in.metadata.get(),
                                                       in.buffer.empty() ? nullptr : in.buffer.data(),
                                                       m_output.get(), 0));
    });
}

QByteArray readBlob(Connection& connection, ITransaction* transaction, const ISC_QUAD& id)
{
    return watching(connection, [&] {
        Status st;
        ISC_QUAD blobId = id;
        Ref<IBlob> blob(connection.attachment()->openBlob(&st, transaction, &blobId, 0, nullptr));
        QByteArray data;
        std::vector<char> segment(kBlobSegment);
        for (;;) {
            unsigned got = 0;
            const int result = blob->getSegment(&st, unsigned(segment.size()), segment.data(), &got);
            if (result != IStatus::RESULT_OK && result != IStatus::RESULT_SEGMENT)
                break;
            data.append(segment.data(), got);
        }
        blob->close(&st);
        (void)blob.release(); // close() released it
        return data;
    });
}

ISC_QUAD writeBlob(Connection& connection, ITransaction* transaction, QByteArrayView bytes)
{
    return watching(connection, [&] {
        Status st;
        ISC_QUAD id{};
        Ref<IBlob> blob(connection.attachment()->createBlob(&st, transaction, &id, 0, nullptr));
        for (qsizetype pos = 0; pos < bytes.size(); pos += kBlobSegment) {
            const auto n = unsigned(qMin<qsizetype>(kBlobSegment, bytes.size() - pos));
            blob->putSegment(&st, n, bytes.data() + pos);
        }
        blob->close(&st);
        (void)blob.release();
        return id;
    });
}

} // namespace auditra::fb
