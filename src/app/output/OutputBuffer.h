#pragma once
// What the bulk text outputs (TSV, CSV, JSON lines) share: a buffer handed to its writer about
// 64 KiB at a time, tables that turn each Windows-1252 byte of a text straight into its output form
// (UTF-8, escaped as the format needs), so that a value goes from the packed row into the output
// once, without being decoded into a QString first, and the writing of a packed value by its type.
#include "data/DataSetModel.h"
#include "data/LogResult.h"
#include "data/fb/Fields.h"
#include "data/fb/Statement.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstring>
#include <functional>
#include <vector>

namespace auditra {

// The output form of each of the 256 Windows-1252 bytes: at most 8 bytes each.
class ByteForms {
public:
    // `form` gives the output bytes of one character, decoded from its byte by the program's own
    // table, so a text comes out exactly as the grid decodes it.
    explicit ByteForms(const std::function<QByteArray(const QString& character)>& form);

    const char* bytes(unsigned char b) const { return m_bytes[b].data(); }
    int size(unsigned char b) const { return m_size[b]; }

private:
    std::array<std::array<char, 8>, 256> m_bytes{};
    std::array<unsigned char, 256> m_size{};
};

class OutputBuffer {
public:
    // `write` takes the buffer's bytes when a record ends past 64 KiB and at the end; it raises on
    // failure.
    explicit OutputBuffer(std::function<void(QByteArrayView)> write);

    // Room for `bytes` more bytes at the returned position; advance() says how many were used.
    char* reserve(qsizetype bytes);
    void advance(char* end) { m_used = end - m_buffer.data(); }

    void append(QByteArrayView bytes);
    void append(char c)
    {
        *reserve(1) = c;
        ++m_used;
    }
    // A text from its Windows-1252 bytes, each written in its form.
    void appendForms(const ByteForms& forms, const unsigned char* bytes, qsizetype size)
    {
        char* out = reserve(8 * size);
        for (qsizetype i = 0; i < size; ++i) {
            const unsigned char b = bytes[i];
            // Eight bytes always copied, the output advanced by the form's length: no branch per byte.
            std::memcpy(out, forms.bytes(b), 8);
            out += forms.size(b);
        }
        advance(out);
    }

    // A record is complete: its bytes may go now.
    void endRecord();
    void flush();

private:
    std::function<void(QByteArrayView)> m_write;
    QByteArray m_buffer;
    qsizetype m_used = 0;
};

// Decimal digits of `value` at `out`, zero-padded to `width`; gives the end.
char* writeDigits(char* out, quint64 value, int width = 1);
char* writeInteger(char* out, qint64 value);
// hh:mm:ss of a time of day given in seconds.
char* writeClockTime(char* out, quint32 seconds);

// One value of a packed row, not null, in a text format: the integers as their digits in every
// format; a text, and a date and a time of day, in the format's own forms; the rare types as the
// grid shows them, as a text. A Format gives
//   void appendText(const unsigned char* bytes, qsizetype size)   a text from its Windows-1252 bytes
//   void appendText(const QString& text)
// and, when it has forms of its own for them (else they go as the rare types),
//   char* writeDate(char* out, ISC_DATE day) and char* writeTime(char* out, ISC_TIME time),
// which write at most 32 bytes at out and give the end.
template <typename Format>
void appendPackedValue(OutputBuffer& out, Format& format, const fb::RowStore& rows, int row, int column,
                       const unsigned char* value)
{
    constexpr bool kDatesAndTimes = requires(Format & f, char* at)
    {
        f.writeDate(at, ISC_DATE());
        f.writeTime(at, ISC_TIME());
    };
    const FieldDef& field = rows.fields()[column];
    char* end = out.reserve(32);
    switch (field.scale == 0 ? field.sqlType : 0) {
    case SQL_VARYING:
    case SQL_TEXT:
        format.appendText(value + sizeof(quint32), fb::readUnaligned<quint32>(value));
        return;
    case SQL_SHORT:
        end = writeInteger(end, fb::readUnaligned<ISC_SHORT>(value));
        break;
    case SQL_LONG:
        end = writeInteger(end, fb::readUnaligned<ISC_LONG>(value));
        break;
    case SQL_INT64:
        end = writeInteger(end, fb::readUnaligned<ISC_INT64>(value));
        break;
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
        if constexpr (kDatesAndTimes)
            end = field.sqlType == SQL_TYPE_DATE ? format.writeDate(end, fb::readUnaligned<ISC_DATE>(value))
                                                 : format.writeTime(end, fb::readUnaligned<ISC_TIME>(value));
        else
            return format.appendText(DataSetModel::displayText(rows.value(row, column)));
        break;
    default:
        format.appendText(DataSetModel::displayText(rows.value(row, column)));
        return;
    }
    out.advance(end);
}

// The log of a row of a block, in a text format (as appendPackedValue's): inline as it was packed,
// or read whole when it was too long to come inline; false for a null log, of which nothing is
// written. `log` is memory the long texts reuse.
template <typename Format>
bool appendPackedLog(Format& format, const LogRowBlock& block, int row, const unsigned char* const* values,
                     QString& log)
{
    if (const unsigned char* inlineLog = values[std::size_t(block.inlineLogColumn())]) {
        format.appendText(inlineLog + sizeof(quint32), fb::readUnaligned<quint32>(inlineLog));
        return true;
    }
    if (block.logInto(row, log)) {
        format.appendText(log);
        return true;
    }
    return false;
}

// The rows of a block as delimited text (TSV, CSV): each row's values separated by `separator`,
// the log where it stands, a null as nothing, and each record ended by `recordEnd`.
template <typename Format>
void appendDelimitedBlock(OutputBuffer& out, Format& format, const LogRowBlock& block, int columns, int logColumn,
                          char separator, QByteArrayView recordEnd)
{
    const fb::RowStore& rows = block.rows();
    QString log; // texts too long to come inline; their memory reused
    std::vector<const unsigned char*> values(std::size_t(rows.fields().size()));
    for (int row = 0; row < rows.size(); ++row) {
        rows.packedRow(row, values.data());
        for (int c = 0; c < columns; ++c) {
            if (c > 0)
                out.append(separator);
            if (c == logColumn)
                appendPackedLog(format, block, row, values.data(), log);
            else if (const unsigned char* value = values[std::size_t(c)])
                appendPackedValue(out, format, rows, row, c, value);
        }
        out.append(recordEnd);
        out.endRecord();
    }
}

} // namespace auditra
