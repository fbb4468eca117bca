/*
 * Writes log search rows as semicolon-separated UTF-8 text with CRLF line ends. writeLogCsv runs
 * forEachLogBlock on the connection, writes the header from the first block's fields, then passes
 * each block to appendDelimitedBlock, with this class supplying the texts, dates and times.
 * saveLogCsv sends those bytes into a ReplacingFile that takes the target's place only on commit.
 * A text is quoted only when it holds a semicolon, a double quote, CR or LF.
 */
#include "app/output/LogCsvWriter.h"

#include "core/DataErrors.h"
#include "core/Win1252.h"
#include "data/DataSetModel.h"
#include "data/LogResult.h"
#include "data/fb/Statement.h"
#include "platform/ReplacingFile.h"

#include <QDate>
#include <QDir>

#include <array>
#include <vector>

namespace auditra {
namespace {

// Each byte's UTF-8 form, a double quote doubled: a text written through this table only ever
// goes between quotes when it holds one.
const ByteForms& csvForms()
{
    // Doubling the quote in the table is enough because the caller adds the surrounding quotes
    // whenever a quote is present.
    static const ByteForms forms(
        [](const QString& character) { return character == u'"' ? QByteArray("\"\"") : character.toUtf8(); });
    return forms;
}

// The bytes that make a field need its quotes.
struct QuotedBytes {
    std::array<bool, 256> quoted{};
    QuotedBytes()
    {
        for (const unsigned char b : {';', '"', '\r', '\n'})
            quoted[b] = true;
    }
};

const QuotedBytes& quotedBytes()
{
    static const QuotedBytes bytes;
    return bytes;
}

} // namespace

LogCsvWriter::LogCsvWriter(std::function<void(QByteArrayView)> write) : m_out(std::move(write)) {}

void LogCsvWriter::flush()
{
    m_out.flush();
}

// Scans for the first byte that needs quoting; for example, a;b is written as "a;b", while ab is
// written as it is.
void LogCsvWriter::appendText(const unsigned char* bytes, qsizetype size)
{
    const QuotedBytes& special = quotedBytes();
    qsizetype i = 0;
    while (i < size && !special.quoted[bytes[i]])
        ++i;
    if (i == size) {
        m_out.appendForms(csvForms(), bytes, size);
        return;
    }
    m_out.append('"');
    m_out.appendForms(csvForms(), bytes, size);
    m_out.append('"');
}

void LogCsvWriter::appendText(const QString& text)
{
    // The header names are encoded to Windows-1252 so they take the same byte path as the packed
    // row texts.
    const QByteArray bytes = win1252::encode(text);
    appendText(reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size());
}

void LogCsvWriter::writeHeader(const QList<FieldDef>& fields, int columns)
{
    // The UTF-8 byte order mark opens the file, before the first name.
    m_out.append("\xEF\xBB\xBF");
    for (int c = 0; c < columns; ++c) {
        if (c > 0)
            m_out.append(';');
        appendText(fields[c].name);
    }
    m_out.append("\r\n");
}

char* LogCsvWriter::writeDate(char* out, ISC_DATE day)
{
    // dd/mm/yyyy; rows in key order share dates.
    if (day != m_lastDay || m_lastDate.isEmpty()) {
        const QDate date = fb::toQDate(day);
        std::array<char, 16> text;
        char* end = writeDigits(text.data(), quint64(date.day()), 2);
        *end++ = '/';
        end = writeDigits(end, quint64(date.month()), 2);
        *end++ = '/';
        end = writeDigits(end, quint64(date.year()), 4);
        m_lastDay = day;
        m_lastDate = QByteArray(text.data(), end - text.data());
    }
    std::memcpy(out, m_lastDate.constData(), std::size_t(m_lastDate.size()));
    return out + m_lastDate.size();
}

char* LogCsvWriter::writeTime(char* out, ISC_TIME time)
{
    // The integer division drops the milliseconds, so 3723999 ms becomes 3723 s.
    return writeClockTime(out, quint32(fb::toQTime(time).msecsSinceStartOfDay() / 1000));
}

void LogCsvWriter::writeBlock(const LogRowBlock& block, int columns, int logColumn)
{
    appendDelimitedBlock(m_out, *this, block, columns, logColumn, ';', "\r\n");
}

void writeLogCsv(fb::Connection& connection, const LogQuery& search, const std::function<void(QByteArrayView)>& write,
                 const RecordProgress& progress)
{
    const int columns = int(LogQuery::columns().size());
    const int logColumn = int(LogQuery::columns().indexOf(QStringLiteral("LOG")));
    LogCsvWriter csv(write);
    // The header comes from the first block only, so a search with no rows writes nothing at all.
    bool header = true;
    qint64 written = 0;
    forEachLogBlock(
        connection, search,
        [&](const LogRowBlock& block) {
            if (header)
                csv.writeHeader(block.rows().fields(), columns);
            header = false;
            csv.writeBlock(block, columns, logColumn);
            written += block.size();
            reportProgress(progress, written);
        },
        [&] { return stillWanted(progress, written); });
    csv.flush();
}

void saveLogCsv(const LogResult& result, const QString& path, const RecordProgress& progress)
{
    // A closed result raises a database error before any file is opened.
    if (!result.active())
        throw EDatabaseError(dataerrors::closedDataset());
    const auto failure = [&path](const QString& reason) {
        return Exception(
            QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(QDir::toNativeSeparators(path), reason));
    };
    ReplacingFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw failure(file.errorString());
    // On an error the unfinished file is discarded and an earlier one stays.
    writeLogCsv(
        *result.connection(), result.search(),
        [&](QByteArrayView bytes) {
            // A short write throws from inside writeLogCsv, so commit is never reached.
            if (file.write(bytes.data(), bytes.size()) != bytes.size())
                throw failure(file.errorString());
        },
        progress);
    // A failed commit is reported with the same message as a failed write.
    if (!file.commit())
        throw failure(file.errorString());
}

} // namespace auditra
