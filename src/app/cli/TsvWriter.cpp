#include "app/cli/TsvWriter.h"

#include "app/cli/SearchCommand.h"
#include "core/Win1252.h"
#include "data/DataSetModel.h"
#include "data/LogResult.h"
#include "data/fb/Statement.h"

#include <QDate>
#include <QTime>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace auditra {
namespace {

// A pipe takes 64 KiB at a time: larger writes save no call worth having, and every page of a
// larger buffer is one more the system must hand the process.
constexpr qsizetype kFlushBytes = 64 * 1024;

// Every byte of a Windows-1252 text as it goes out: its UTF-8 form, or its escape for the four
// characters a tab-separated value cannot hold as they are. Made from the program's own decoder
// and escapeTsv, so the bytes are those of decoding, escaping and encoding the text in turn.
struct ByteForms {
    std::array<std::array<char, 4>, 256> bytes{};
    std::array<unsigned char, 256> size{};

    ByteForms()
    {
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            const QByteArray form = escapeTsv(win1252::decode(QByteArrayView(&byte, 1))).toUtf8();
            Q_ASSERT(form.size() <= 4);
            std::memcpy(bytes[b].data(), form.constData(), std::size_t(form.size()));
            size[b] = static_cast<unsigned char>(form.size());
        }
    }
};

const ByteForms& byteForms()
{
    static const ByteForms forms;
    return forms;
}

char* digits(char* out, quint64 value, int width)
{
    char reversed[20];
    int count = 0;
    do {
        reversed[count++] = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (; width > count; --width)
        *out++ = '0';
    while (count > 0)
        *out++ = reversed[--count];
    return out;
}

char* integer(char* out, qint64 value)
{
    if (value < 0)
        *out++ = '-';
    return digits(out, value < 0 ? 0 - quint64(value) : quint64(value), 1);
}

std::string dayMonthYear(QDate date)
{
    char text[16];
    char* out = digits(text, quint64(date.day()), 2);
    *out++ = '/';
    out = digits(out, quint64(date.month()), 2);
    *out++ = '/';
    out = digits(out, quint64(date.year()), 4);
    return std::string(text, out);
}

} // namespace

TsvWriter::TsvWriter(std::function<void(QByteArrayView)> write) : m_write(std::move(write))
{
    m_buffer.resize(kFlushBytes + 64 * 1024);
}

void TsvWriter::reserve(qsizetype bytes)
{
    if (m_used + bytes <= m_buffer.size())
        return;
    flush();
    if (bytes > m_buffer.size())
        m_buffer.resize(bytes);
}

void TsvWriter::flush()
{
    if (m_used == 0)
        return;
    const qsizetype used = m_used;
    m_used = 0;
    m_write(QByteArrayView(m_buffer.constData(), used));
}

void TsvWriter::appendWin1252(const unsigned char* bytes, qsizetype size)
{
    reserve(4 * size);
    const ByteForms& forms = byteForms();
    char* out = m_buffer.data() + m_used;
    for (qsizetype i = 0; i < size; ++i) {
        const unsigned char b = bytes[i];
        // Four bytes always copied, the output advanced by the form's length: no branch per byte.
        std::memcpy(out, forms.bytes[b].data(), 4);
        out += forms.size[b];
    }
    m_used = out - m_buffer.data();
}

void TsvWriter::appendEscaped(const QString& text)
{
    appendUtf8(escapeTsv(text).toUtf8());
}

void TsvWriter::appendUtf8(QByteArrayView bytes)
{
    reserve(bytes.size());
    std::memcpy(m_buffer.data() + m_used, bytes.data(), std::size_t(bytes.size()));
    m_used += bytes.size();
}

void TsvWriter::writeHeader(const QList<FieldDef>& fields, int columns)
{
    QString line;
    for (int c = 0; c < columns; ++c) {
        if (c > 0)
            line += u'\t';
        line += fields[c].name;
    }
    appendUtf8((line + u'\n').toUtf8());
}

void TsvWriter::writeBlock(const LogRowBlock& block, int columns, int logColumn)
{
    const fb::RowStore& rows = block.rows();
    const QList<FieldDef>& fields = rows.fields();
    QString log; // texts too long to come inline; their memory reused
    std::vector<const unsigned char*> values(std::size_t(fields.size()));
    for (int row = 0; row < rows.size(); ++row) {
        rows.packedRow(row, values.data());
        for (int c = 0; c < columns; ++c) {
            if (c > 0) {
                reserve(1);
                m_buffer.data()[m_used++] = '\t';
            }
            if (c == logColumn) {
                if (const unsigned char* inlineLog = values[std::size_t(block.inlineLogColumn())])
                    appendWin1252(inlineLog + sizeof(quint32), fb::readUnaligned<quint32>(inlineLog));
                else if (block.logInto(row, log)) // too long to come inline
                    appendEscaped(log);
                continue;
            }
            const unsigned char* p = values[std::size_t(c)];
            if (!p)
                continue;
            const FieldDef& f = fields[c];
            reserve(32);
            char* out = m_buffer.data() + m_used;
            switch (f.scale == 0 ? f.sqlType : 0) {
            case SQL_VARYING:
            case SQL_TEXT:
                appendWin1252(p + sizeof(quint32), fb::readUnaligned<quint32>(p));
                continue;
            case SQL_SHORT:
                out = integer(out, fb::readUnaligned<ISC_SHORT>(p));
                break;
            case SQL_LONG:
                out = integer(out, fb::readUnaligned<ISC_LONG>(p));
                break;
            case SQL_INT64:
                out = integer(out, fb::readUnaligned<ISC_INT64>(p));
                break;
            case SQL_TYPE_DATE: { // as the grid shows it: dd/MM/yyyy; rows in key order share dates
                const auto day = fb::readUnaligned<ISC_DATE>(p);
                if (day != m_lastDay || m_lastDate.isEmpty()) {
                    const QDate date = fb::toQDate(day);
                    m_lastDay = day;
                    m_lastDate = date.year() < 0 ? escapeTsv(DataSetModel::displayText(date)).toUtf8()
                                                 : QByteArray::fromStdString(dayMonthYear(date));
                }
                std::memcpy(out, m_lastDate.constData(), std::size_t(m_lastDate.size()));
                out += m_lastDate.size();
                break;
            }
            case SQL_TYPE_TIME: { // HH:mm:ss
                const QTime time = fb::toQTime(fb::readUnaligned<ISC_TIME>(p));
                out = digits(out, quint64(time.hour()), 2);
                *out++ = ':';
                out = digits(out, quint64(time.minute()), 2);
                *out++ = ':';
                out = digits(out, quint64(time.second()), 2);
                break;
            }
            default: // the rare types go through the grid's own formatting
                appendEscaped(DataSetModel::displayText(rows.value(row, c)));
                continue;
            }
            m_used = out - m_buffer.data();
        }
        reserve(1);
        m_buffer.data()[m_used++] = '\n';
        if (m_used >= kFlushBytes)
            flush();
    }
}

} // namespace auditra
