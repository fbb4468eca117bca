/*
 * Writes each record of the search's packed row blocks as one JSON object per line into the output
 * buffer. The key-to-column map is found from the first block's fields and kept for every later
 * block, so all blocks must share that field list. Each key's prefix comes from a cached list.
 * Values go through appendPackedValue or appendPackedLog, and texts through a per-byte escape
 * table. DATA and HORA are joined into one quoted timestamp whose date text is cached across rows,
 * and after each block the last non-null key is kept for lastKey.
 */
#include "app/output/LogJsonWriter.h"

#include "core/Win1252.h"
#include "data/DataSetModel.h"
#include "data/LogResult.h"
#include "data/fb/Statement.h"

#include <QDate>
#include <QTime>

#include <array>
#include <vector>

namespace auditra {
namespace {

// The keys in their order, each with the column that gives its value; the timestamp is made of
// DATA and HORA, and the log comes from the block's logs.
struct JsonKey {
    const char* name;
    const char* column;
};
constexpr auto kKeys = std::to_array<JsonKey>({{"pk", "PK_LOG_DB"},
                                               {"db", "DB"},
                                               {"timestamp", nullptr},
                                               {"user", "USUARIO"},
                                               {"cpf", "CPF"},
                                               {"action", "ACAO"},
                                               {"table", "TABELA"},
                                               {"program", "NOMEARQ"},
                                               {"program_path", "CAMINHOARQ"},
                                               {"program_version", "VERSAOARQ"},
                                               {"log", "LOG"}});

// What goes before each key's value: the brace or the comma, the quoted key and the colon.
const QList<QByteArray>& keyPrefixes()
{
    // Built once on first use: the first key gets the opening brace, as {"pk":, and every later
    // one a comma, as ,"db":; the closing brace is added after the last value in writeBlock.
    static const QList<QByteArray> prefixes = [] {
        QList<QByteArray> list;
        for (const JsonKey& key : kKeys)
            list << (list.isEmpty() ? QByteArray("{\"") : QByteArray(",\"")) + key.name + "\":";
        return list;
    }();
    return prefixes;
}

// A character inside a JSON string: the quote, the backslash and the control characters escaped,
// everything else as its UTF-8.
QByteArray jsonForm(const QString& character)
{
    const char16_t c = character.at(0).unicode();
    switch (c) {
    case '"':
        return "\\\"";
    case '\\':
        return "\\\\";
    case '\b':
        return "\\b";
    case '\f':
        return "\\f";
    case '\n':
        return "\\n";
    case '\r':
        return "\\r";
    case '\t':
        return "\\t";
    default:
        if (c < 0x20)
            return QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0')).toLatin1();
        return character.toUtf8();
    }
}

// One table for the whole run, built from jsonForm on first use and shared by every writer.
const ByteForms& jsonForms()
{
    static const ByteForms forms(jsonForm);
    return forms;
}

// What m_columns holds for the two keys that no single column gives.
constexpr int kTimestamp = -2;
// Both are below -1, which stands for a column the result lacks, so writeBlock can tell the three
// cases apart.
constexpr int kLog = -3;

// An exact, case-sensitive match on the field name; the first match wins, and -1 means absent.
int columnNamed(const QList<FieldDef>& fields, const char* name)
{
    for (int c = 0; c < fields.size(); ++c)
        if (fields[c].name == QLatin1String(name))
            return c;
    return -1;
}

} // namespace

LogJsonWriter::LogJsonWriter(std::function<void(QByteArrayView)> write) : m_out(std::move(write)) {}

void LogJsonWriter::flush()
{
    m_out.flush();
}

void LogJsonWriter::appendText(const unsigned char* bytes, qsizetype size)
{
    m_out.append('"');
    m_out.appendForms(jsonForms(), bytes, size);
    m_out.append('"');
}

void LogJsonWriter::appendText(const QString& text)
{
    // The text becomes Windows-1252 bytes so that it goes through the same per-byte table as the
    // packed text values.
    const QByteArray bytes = win1252::encode(text);
    appendText(reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size());
}

void LogJsonWriter::findColumns(const QList<FieldDef>& fields)
{
    for (const JsonKey& key : kKeys) {
        if (!key.column)
            m_columns << kTimestamp;
        else if (qstrcmp(key.column, "LOG") == 0)
            m_columns << kLog;
        else
            m_columns << columnNamed(fields, key.column); // -1, a null, for a column the result lacks
    }
    // These three are found apart from m_columns: the key feeds lastKey, and the other two make up
    // the timestamp.
    m_keyColumn = columnNamed(fields, "PK_LOG_DB");
    m_dateColumn = columnNamed(fields, "DATA");
    m_timeColumn = columnNamed(fields, "HORA");
}

// DATA and HORA as one ISO 8601 local time, null unless both are there.
void LogJsonWriter::appendTimestamp(const QList<FieldDef>& fields, const unsigned char* const* values)
{
    const unsigned char* date = m_dateColumn < 0 ? nullptr : values[std::size_t(m_dateColumn)];
    const unsigned char* time = m_timeColumn < 0 ? nullptr : values[std::size_t(m_timeColumn)];
    // Either value null or absent, or of another SQL type, gives null, so a half-known moment is
    // never written.
    if (!date || !time || fields[m_dateColumn].sqlType != SQL_TYPE_DATE
        || fields[m_timeColumn].sqlType != SQL_TYPE_TIME) {
        m_out.append("null");
        return;
    }
    const auto day = fb::readUnaligned<ISC_DATE>(date);
    // The date text is rebuilt only when the day changes; the isEmpty test keeps the first row
    // from matching the zero in m_lastDay.
    if (day != m_lastDay || m_lastDate.isEmpty()) { // rows in key order share dates
        const QDate d = fb::toQDate(day);
        std::array<char, 16> text;
        char* end = writeDigits(text.data(), quint64(d.year()), 4);
        *end++ = '-';
        end = writeDigits(end, quint64(d.month()), 2);
        *end++ = '-';
        end = writeDigits(end, quint64(d.day()), 2);
        m_lastDay = day;
        m_lastDate = QByteArray(text.data(), end - text.data());
    }
    // 32 bytes cover the quoted result, e.g. "2024-03-05T14:07:09" is 21; the time is cut to whole
    // seconds.
    char* out = m_out.reserve(32);
    *out++ = '"';
    std::memcpy(out, m_lastDate.constData(), std::size_t(m_lastDate.size()));
    out += m_lastDate.size();
    *out++ = 'T';
    out = writeClockTime(out, quint32(fb::toQTime(fb::readUnaligned<ISC_TIME>(time)).msecsSinceStartOfDay() / 1000));
    *out++ = '"';
    m_out.advance(out);
}

void LogJsonWriter::writeBlock(const LogRowBlock& block)
{
    const fb::RowStore& rows = block.rows();
    const QList<FieldDef>& fields = rows.fields();
    // The key map is built from the first block only; later blocks are read with the same column
    // indexes.
    if (m_columns.isEmpty())
        findColumns(fields);
    const QList<QByteArray>& prefixes = keyPrefixes();
    QString log; // texts too long to come inline; their memory reused
    std::vector<const unsigned char*> values(std::size_t(fields.size()));
    for (int row = 0; row < rows.size(); ++row) {
        rows.packedRow(row, values.data());
        for (qsizetype k = 0; k < prefixes.size(); ++k) {
            m_out.append(prefixes[k]);
            const int c = m_columns[k];
            // A null pointer from packedRow stands for a null value; keys with no column of their
            // own get none here.
            const unsigned char* value = c < 0 ? nullptr : values[std::size_t(c)];
            if (c == kLog) {
                if (!appendPackedLog(*this, block, row, values.data(), log))
                    m_out.append("null");
            } else if (c == kTimestamp) {
                appendTimestamp(fields, values.data());
            } else if (value) {
                appendPackedValue(m_out, *this, rows, row, c, value);
            } else {
                m_out.append("null");
            }
        }
        m_out.append("}\n");
        m_out.endRecord();
    }
    const int last = rows.size() - 1;
    // An empty block, a result without PK_LOG_DB or a null key in the last row leaves the previous
    // lastKey in place.
    if (last >= 0 && m_keyColumn >= 0 && !rows.isNull(last, m_keyColumn))
        m_lastKey = rows.value(last, m_keyColumn).toLongLong();
}

} // namespace auditra
