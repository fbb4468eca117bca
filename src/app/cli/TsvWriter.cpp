#include "app/cli/TsvWriter.h"

#include "app/cli/SearchCommand.h"
#include "app/output/OutputBuffer.h"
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
    std::array<char, 16> text;
    char* out = writeDigits(text.data(), quint64(date.day()), 2);
    *out++ = '/';
    out = writeDigits(out, quint64(date.month()), 2);
    *out++ = '/';
    out = writeDigits(out, quint64(date.year()), 4);
    return {text.data(), out};
}

} // namespace

TsvWriter::TsvWriter(std::function<void(QByteArrayView)> write) : m_out(std::move(write)) {}

void TsvWriter::flush()
{
    m_out.flush();
}

void TsvWriter::appendText(const unsigned char* bytes, qsizetype size)
{
    m_out.appendForms(tsvForms(), bytes, size);
}

void TsvWriter::appendText(const QString& text)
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

char* TsvWriter::writeDate(char* out, ISC_DATE day)
{
    // As the grid shows it: dd/MM/yyyy; rows in key order share dates.
    if (day != m_lastDay || m_lastDate.isEmpty()) {
        const QDate date = fb::toQDate(day);
        m_lastDay = day;
        m_lastDate = date.year() < 0 ? escapeTsv(DataSetModel::displayText(date)).toUtf8()
                                     : QByteArray::fromStdString(dayMonthYear(date));
    }
    std::memcpy(out, m_lastDate.constData(), std::size_t(m_lastDate.size()));
    return out + m_lastDate.size();
}

char* TsvWriter::writeTime(char* out, ISC_TIME time)
{
    const QTime clock = fb::toQTime(time); // HH:mm:ss
    out = writeDigits(out, quint64(clock.hour()), 2);
    *out++ = ':';
    out = writeDigits(out, quint64(clock.minute()), 2);
    *out++ = ':';
    return writeDigits(out, quint64(clock.second()), 2);
}

void TsvWriter::writeBlock(const LogRowBlock& block, int columns, int logColumn)
{
    appendDelimitedBlock(m_out, *this, block, columns, logColumn, '\t', "\n");
}

} // namespace auditra
