#pragma once
// The search's rows as JSON lines, the input of log shippers: one object per record on a line of
// its own, UTF-8, with the keys pk, db, timestamp (the record's date and time in ISO 8601, the
// database's local time, "yyyy-mm-ddThh:mm:ss"), user, cpf, action, table, program, program_path,
// program_version and log, in this order; a null as null, every text whole. Written from the
// packed rows, each text byte through a table of its escaped UTF-8 form.
#include "app/output/OutputBuffer.h"

#include <QList>

#include <optional>

namespace auditra {

class LogRowBlock;

class LogJsonWriter {
public:
    // `write` takes the bytes as they are ready; it raises on failure.
    explicit LogJsonWriter(std::function<void(QByteArrayView)> write);

    void writeBlock(const LogRowBlock& block);
    void flush();
    // PK_LOG_DB of the last record written, none before the first.
    std::optional<qint64> lastKey() const { return m_lastKey; }

private:
    template <typename Format>
    friend void appendPackedValue(OutputBuffer&, Format&, const fb::RowStore&, int, int, const unsigned char*);
    template <typename Format>
    friend bool appendPackedLog(Format&, const LogRowBlock&, int, const unsigned char* const*, QString&);

    void findColumns(const QList<FieldDef>& fields);
    void appendTimestamp(const QList<FieldDef>& fields, const unsigned char* const* values);
    void appendText(const unsigned char* bytes, qsizetype size);
    void appendText(const QString& text);

    OutputBuffer m_out;
    QList<int> m_columns; // the column of each key's value in the block's fields
    int m_keyColumn = -1;
    int m_dateColumn = -1;
    int m_timeColumn = -1;
    std::optional<qint64> m_lastKey;
    qint32 m_lastDay = 0;  // the last date written, as the server sends it
    QByteArray m_lastDate; // and as it was written
};

} // namespace auditra
