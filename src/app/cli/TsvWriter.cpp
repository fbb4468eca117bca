#include "app/cli/TsvWriter.h"

#include "app/cli/SearchCommand.h"
#include "app/output/OutputBuffer.h"
#include "core/Win1252.h"
#include "data/DataSetModel.h"
#include "data/LogResult.h"
#include "data/fb/Statement.h"

#include <QDate>
#include <QTime>

#include <cstring>
#include <string>
#include <vector>

namespace auditra {
namespace {

// Every byte of a Windows-1252 text as it goes out: its UTF-8 form, or its escape for the four
// characters a tab-separated value cannot hold as they are; the bytes of decoding, escaping and
// encoding the text in turn.
const ByteForms& tsvForms()
{
    static const ByteForms forms([](const QString& character) { return escapeTsv(character).toUtf8(); });
    return forms;
}

std::string dayMonthYear(QDate date)
{
    char text[16];
    char* out = writeDigits(text, quint64(date.day()), 2);
    *out++ = '/';
    out = writeDigits(out, quint64(date.month()), 2);
    *out++ = '/';
    out = writeDigits(out, quint64(date.year()), 4);
    return std::string(text, out);
}

} // namespace

TsvWriter::TsvWriter(std::function<void(QByteArrayView)> write) : m_out(std::move(write)) {}

void TsvWriter::flush()
{
    m_out.flush();
}

void TsvWriter::appendWin1252(const unsigned char* bytes, qsizetype size)
{
    m_out.appendForms(tsvForms(), bytes, size);
}

void TsvWriter::appendEscaped(const QString& text)
{
    m_out.append(escapeTsv(text).toUtf8());
}

void TsvWriter::writeHeader(const QList<FieldDef>& fields, int columns)
{
    QString line;
    for (int c = 0; c < columns; ++c) {
        if (c > 0)
            line += u'\t';
        line += fields[c].name;
    }
    m_out.append((line + u'\n').toUtf8());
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
            if (c > 0)
                m_out.append('\t');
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
            char* out = m_out.reserve(32);
            switch (f.scale == 0 ? f.sqlType : 0) {
            case SQL_VARYING:
            case SQL_TEXT:
                appendWin1252(p + sizeof(quint32), fb::readUnaligned<quint32>(p));
                continue;
            case SQL_SHORT:
                out = writeInteger(out, fb::readUnaligned<ISC_SHORT>(p));
                break;
            case SQL_LONG:
                out = writeInteger(out, fb::readUnaligned<ISC_LONG>(p));
                break;
            case SQL_INT64:
                out = writeInteger(out, fb::readUnaligned<ISC_INT64>(p));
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
                out = writeDigits(out, quint64(time.hour()), 2);
                *out++ = ':';
                out = writeDigits(out, quint64(time.minute()), 2);
                *out++ = ':';
                out = writeDigits(out, quint64(time.second()), 2);
                break;
            }
            default: // the rare types go through the grid's own formatting
                appendEscaped(DataSetModel::displayText(rows.value(row, c)));
                continue;
            }
            m_out.advance(out);
        }
        m_out.append('\n');
        m_out.endRecord();
    }
}

} // namespace auditra
