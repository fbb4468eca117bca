/*
 * Prepares a statement from its ":NAME" text, turned into positional markers and encoded as
 * WIN1252, and then executes it or opens a cursor. bind builds an input message of its own. It
 * first picks a wire type for each value on top of the server's input description, then fills a
 * buffer laid out by the resulting metadata; blob values are written into the same transaction
 * first. Date and time conversion and segmented blob transfer are shared with the query.
 */
#include "data/fb/Statement.h"

#include "core/Win1252.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <array>
#include <cstring>

using namespace Firebird;

namespace auditra::fb {
namespace {

constexpr unsigned kCharsetOctets = 1;
constexpr unsigned kCharsetWin1252 = 53;
// This is the Julian day of the wire format's day 0, so a QDate whose Julian day is 2400011 is
// sent as 10, and 10 reads back as that date.
constexpr qint64 kJulianDayOfWireDayZero = 2400001;
constexpr unsigned kBlobSegment = 32 * 1024;

bool isText(unsigned type)
{
    return type == SQL_TEXT || type == SQL_VARYING;
}

template <typename T>
void store(unsigned char* at, T value)
{
    // memcpy writes the value whether or not the message offset is aligned for T.
    std::memcpy(at, &value, sizeof value);
}

enum class WireCharset { None, ColumnOrWin1252, Octets };

// How a parameter's value goes on the wire: the type and length the input message declares for
// it, and the writer of its bytes. Texts take their length from their bytes; a text sent to a
// text column keeps the column's character set, to any other column it goes as WIN1252 and the
// server converts.
struct WireBinding {
    unsigned sqlType;
    unsigned length; // for the types of fixed length
    WireCharset charset;
    QByteArray (*bytes)(const QVariant& value); // texts only
    void (*write)(unsigned char* at, const QVariant& value, const QByteArray& bytes);
};

void writeVarying(unsigned char* at, const QVariant&, const QByteArray& b)
{
    store<ISC_USHORT>(at, ISC_USHORT(b.size()));
    std::memcpy(at + 2, b.constData(), std::size_t(b.size()));
}

const WireBinding kText{SQL_VARYING, 0, WireCharset::ColumnOrWin1252,
                        [](const QVariant& v) { return win1252::encode(v.toString()); }, writeVarying};
const WireBinding kOctets{SQL_VARYING, 0, WireCharset::Octets, [](const QVariant& v) { return v.toByteArray(); },
                          writeVarying};
const WireBinding kBoolean{
    SQL_BOOLEAN, 1, WireCharset::None, nullptr,
    [](unsigned char* at, const QVariant& v, const QByteArray&) { store<unsigned char>(at, v.toBool() ? 1 : 0); }};
const WireBinding kDouble{SQL_DOUBLE, sizeof(double), WireCharset::None, nullptr,
                          [](unsigned char* at, const QVariant& v, const QByteArray&) { store(at, v.toDouble()); }};
const WireBinding kDate{
    SQL_TYPE_DATE, sizeof(ISC_DATE), WireCharset::None, nullptr,
    [](unsigned char* at, const QVariant& v, const QByteArray&) { store(at, toIscDate(v.toDate())); }};
const WireBinding kTime{
    SQL_TYPE_TIME, sizeof(ISC_TIME), WireCharset::None, nullptr,
    [](unsigned char* at, const QVariant& v, const QByteArray&) { store(at, toIscTime(v.toTime())); }};
const WireBinding kTimestamp{SQL_TIMESTAMP, sizeof(ISC_TIMESTAMP), WireCharset::None, nullptr,
                             [](unsigned char* at, const QVariant& v, const QByteArray&) {
                                 const QDateTime dt = v.toDateTime();
                                 store(at, ISC_TIMESTAMP{toIscDate(dt.date()), toIscTime(dt.time())});
                             }};
// Every integer type.
const WireBinding kInteger{
    SQL_INT64, sizeof(qint64), WireCharset::None, nullptr,
    [](unsigned char* at, const QVariant& v, const QByteArray&) { store<qint64>(at, v.toLongLong()); }};

// Types missing from the table, such as int and qlonglong, fall back to kInteger. A float is sent
// as a double.
const WireBinding& wireBinding(int typeId)
{
    static const auto table = std::to_array<std::pair<int, const WireBinding*>>({
        {QMetaType::QString, &kText},
        {QMetaType::QByteArray, &kOctets},
        {QMetaType::Bool, &kBoolean},
        {QMetaType::Double, &kDouble},
        {QMetaType::Float, &kDouble},
        {QMetaType::QDate, &kDate},
        {QMetaType::QTime, &kTime},
        {QMetaType::QDateTime, &kTimestamp},
    });
    for (const auto& [type, wire] : table)
        if (type == typeId)
            return *wire;
    return kInteger;
}

} // namespace

QDate toQDate(ISC_DATE date)
{
    return QDate::fromJulianDay(qint64(date) + kJulianDayOfWireDayZero);
}
QTime toQTime(ISC_TIME time)
{
    // Wire times count in 1/10000 s, so dividing by 10 gives milliseconds. Noon is 432,000,000 on
    // the wire and 43,200,000 ms; this direction drops the last digit.
    return QTime::fromMSecsSinceStartOfDay(int(time / 10));
}
ISC_DATE toIscDate(const QDate& date)
{
    return ISC_DATE(date.toJulianDay() - kJulianDayOfWireDayZero);
}
ISC_TIME toIscTime(const QTime& time)
{
    return ISC_TIME(time.msecsSinceStartOfDay()) * 10;
}

Statement::Statement(Connection& connection, ITransaction* transaction, const QString& sql)
    : m_connection(connection), m_sql(sql)
{
    // The names are kept in marker order for bind. The server sees only the positional WIN1252
    // text, prepared with the connection's dialect.
    const PositionalSql positional = toPositional(sql);
    m_paramNames = positional.names;
    const QByteArray text = win1252::encode(positional.sql);
    watching(m_connection, [&] {
        Status st;
        m_statement.reset(m_connection.attachment()->prepare(&st, transaction, 0, text.constData(),
                                                             unsigned(m_connection.params().dialect),
                                                             IStatement::PREPARE_PREFETCH_METADATA));
        m_type = m_statement->getType(&st);
        m_input.reset(m_statement->getInputMetadata(&st));
        m_output.reset(m_statement->getOutputMetadata(&st));
    });
}

bool Statement::returnsRows() const
{
    // Both a plain SELECT and a SELECT ... FOR UPDATE yield a cursor.
    return m_type == isc_info_sql_stmt_select || m_type == isc_info_sql_stmt_select_for_upd;
}

Statement::InputMessage Statement::bind(ITransaction* transaction, const Params& params)
{
    InputMessage message;
    // A statement without markers sends no input message.
    if (m_paramNames.isEmpty())
        return message;
    QList<QVariant> values;
    // Each marker takes its value by name, so a name used twice is looked up twice. A missing name
    // raises before anything is built.
    for (const QString& name : m_paramNames)
        values.append(params.value(name));

    Status st;
    // The wire type each value goes as, none for nulls and blobs (sent as the server describes
    // them); the texts' bytes must outlive the builder's layout pass.
    QList<const WireBinding*> wires(values.size(), nullptr);
    QList<QByteArray> bytes(values.size());
    guarded([&] {
        // The builder starts from the server's description, so a parameter left alone (null or
        // blob) keeps the server's type.
        Ref<IMetadataBuilder> builder(m_input->getBuilder(&st));
        for (unsigned i = 0; i < unsigned(values.size()); ++i) {
            const QVariant& v = values[int(i)];
            const unsigned serverType = m_input->getType(&st, i);
            if (v.isNull() || serverType == SQL_BLOB)
                continue; // blobs get their id below
            const WireBinding& wire = wireBinding(v.typeId());
            wires[int(i)] = &wire;
            builder->setType(&st, i, wire.sqlType);
            if (wire.bytes) {
                bytes[int(i)] = wire.bytes(v);
                // An empty text still declares a length of 1.
                builder->setLength(&st, i, unsigned(qMax<qsizetype>(1, bytes[int(i)].size())));
            } else {
                builder->setLength(&st, i, wire.length);
            }
            if (wire.charset == WireCharset::ColumnOrWin1252)
                builder->setCharSet(&st, i, isText(serverType) ? m_input->getCharSet(&st, i) : kCharsetWin1252);
            else if (wire.charset == WireCharset::Octets)
                builder->setCharSet(&st, i, kCharsetOctets);
            // The scale is reset to 0 for integers, so a scale copied from the server's
            // description of a scaled column does not stay on the raw value.
            if (wire.sqlType == SQL_INT64)
                builder->setScale(&st, i, 0);
        }
        message.metadata.reset(builder->getMetadata(&st));
    });

    IMessageMetadata* meta = message.metadata.get();
    guarded([&] {
        // The second pass places values at the built metadata's offsets. Every parameter gets a
        // null indicator: -1 for null, 0 otherwise.
        message.buffer.assign(meta->getMessageLength(&st), 0);
        for (unsigned i = 0; i < unsigned(values.size()); ++i) {
            const QVariant& v = values[int(i)];
            unsigned char* at = message.buffer.data() + meta->getOffset(&st, i);
            store<ISC_SHORT>(message.buffer.data() + meta->getNullOffset(&st, i), v.isNull() ? -1 : 0);
            if (v.isNull())
                continue;
            if (const WireBinding* wire = wires[int(i)]) {
                wire->write(at, v, bytes[int(i)]);
                continue;
            }
            // A non-null value without a wire binding is going to a blob column. Text is encoded
            // as WIN1252 and anything else sent as bytes, written in the statement's transaction
            // and passed by its id.
            const QByteArray data = v.typeId() == QMetaType::QString ? win1252::encode(v.toString()) : v.toByteArray();
            store(at, writeBlob(m_connection, transaction, data));
        }
    });
    return message;
}

void Statement::execute(ITransaction* transaction, const Params& params, std::vector<unsigned char>* kept)
{
    InputMessage in = bind(transaction, params);
    watching(m_connection, [&] {
        Status st;
        // A procedure's output row, if any, is received and dropped unless the caller keeps it.
        std::vector<unsigned char> dropped;
        std::vector<unsigned char>& out = kept ? *kept : dropped;
        // When there is no output description the length is 0, and no output message is passed at
        // all.
        out.assign(m_output ? m_output->getMessageLength(&st) : 0, 0);
        m_statement->execute(&st, transaction, in.metadata.get(), in.buffer.empty() ? nullptr : in.buffer.data(),
                             out.empty() ? nullptr : m_output.get(), out.empty() ? nullptr : out.data());
    });
}

Ref<IResultSet> Statement::openCursor(ITransaction* transaction, const Params& params)
{
    InputMessage in = bind(transaction, params);
    return watching(m_connection, [&] {
        Status st;
        return Ref<IResultSet>(m_statement->openCursor(
            &st, transaction, in.metadata.get(), in.buffer.empty() ? nullptr : in.buffer.data(), m_output.get(), 0));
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
            // RESULT_SEGMENT marks a partial segment that still carries data. Any other result
            // besides RESULT_OK ends the loop.
            const int result = blob->getSegment(&st, unsigned(segment.size()), segment.data(), &got);
            if (result != IStatus::RESULT_OK && result != IStatus::RESULT_SEGMENT)
                break;
            data.append(segment.data(), got);
        }
        finish(blob, [](IBlob& b, ThrowStatusWrapper* s) { b.close(s); });
        return data;
    });
}

ISC_QUAD writeBlob(Connection& connection, ITransaction* transaction, QByteArrayView bytes)
{
    return watching(connection, [&] {
        Status st;
        ISC_QUAD id{};
        Ref<IBlob> blob(connection.attachment()->createBlob(&st, transaction, &id, 0, nullptr));
        // 70,000 bytes go as segments of 32768, 32768 and 4464 bytes; empty bytes create an empty
        // blob.
        for (qsizetype pos = 0; pos < bytes.size(); pos += kBlobSegment) {
            const auto n = unsigned(qMin<qsizetype>(kBlobSegment, bytes.size() - pos));
            blob->putSegment(&st, n, bytes.data() + pos);
        }
        finish(blob, [](IBlob& b, ThrowStatusWrapper* s) { b.close(s); });
        return id;
    });
}

} // namespace auditra::fb
