#pragma once
// The search's rows as a spreadsheet in Brazil opens them with a double click: UTF-8 with a
// byte-order mark, ";" between fields, CR LF after each record, a header row with the column
// names. A field holding ";", a double quote or a line break is quoted (RFC 4180): its quotes
// doubled, its line breaks kept inside the quotes. Dates are dd/mm/yyyy and times hh:mm:ss, as
// the grid shows them; a null is an empty field. Written from the packed rows, as TsvWriter does.
#include "app/output/OutputBuffer.h"
#include "data/OperationProgress.h"

#include <QList>

namespace auditra {

struct FieldDef;
struct LogQuery;
class LogResult;
class LogRowBlock;
namespace fb {
class Connection;
}

class LogCsvWriter {
public:
    // `write` takes the bytes as they are ready; it raises on failure.
    explicit LogCsvWriter(std::function<void(QByteArrayView)> write);

    // The byte-order mark and the header row: the names of the first `columns` fields.
    void writeHeader(const QList<FieldDef>& fields, int columns);
    // The block's records, their first `columns` values, the log column's from the block's logs.
    void writeBlock(const LogRowBlock& block, int columns, int logColumn);
    void flush();

private:
    template <typename Format>
    friend void appendPackedValue(OutputBuffer&, Format&, const fb::RowStore&, int, int, const unsigned char*);
    template <typename Format>
    friend bool appendPackedLog(Format&, const LogRowBlock&, int, const unsigned char* const*, QString&);

    void appendText(const unsigned char* bytes, qsizetype size);
    void appendText(const QString& text);
    char* writeDate(char* out, ISC_DATE day);
    char* writeTime(char* out, ISC_TIME time);

    OutputBuffer m_out;
    qint32 m_lastDay = 0;  // the last date written, as the server sends it
    QByteArray m_lastDate; // and as it was written
};

// Every record of the search, with the search's columns, as CSV through `write`, streamed from
// the server. progress is told of the records written after each block; when it says stop,
// EOperationCancelled is raised.
void writeLogCsv(fb::Connection& connection, const LogQuery& search, const std::function<void(QByteArrayView)>& write,
                 const RecordProgress& progress = {});
// The same into the file at path, replacing it only once the whole file is written (an existing
// path that is not a regular file is refused and left alone). Raises Exception with the reason
// when the file cannot be written; database errors propagate. A closed result raises the data
// layer's error for a closed dataset.
void saveLogCsv(const LogResult& result, const QString& path, const RecordProgress& progress = {});

} // namespace auditra
