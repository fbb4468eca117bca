#pragma once
// The search's rows as tab-separated values in UTF-8, written from the packed rows: each value is
// encoded once, from its Windows-1252 bytes or its binary form straight into the output buffer.
#include "app/output/OutputBuffer.h"

#include <QByteArray>
#include <QList>

#include <functional>

namespace auditra {

struct FieldDef;
class LogRowBlock;

class TsvWriter {
public:
    // `write` takes the buffer's bytes when a record ends past 64 KiB and at the end; it raises on failure.
    explicit TsvWriter(std::function<void(QByteArrayView)> write);

    // The header line: the first `columns` names of the block's fields, the last being the log.
    void writeHeader(const QList<FieldDef>& fields, int columns);
    // The block's records, their first `columns` values, the log column's from the block's logs.
    void writeBlock(const LogRowBlock& block, int columns, int logColumn);
    void flush();

private:
    template <typename Format>
    friend void appendPackedValue(OutputBuffer&, Format&, const fb::RowStore&, int, int, const unsigned char*);
    template <typename Format>
    friend bool appendPackedLog(Format&, const LogRowBlock&, int, const unsigned char* const*, QString&);

    void appendText(const unsigned char* bytes, qsizetype size); // Windows-1252 bytes
    void appendText(const QString& text);
    char* writeDate(char* out, ISC_DATE day);
    char* writeTime(char* out, ISC_TIME time);

    OutputBuffer m_out;
    qint32 m_lastDay = 0;  // the last date written, as the server sends it
    QByteArray m_lastDate; // and as it was written
};

} // namespace auditra
