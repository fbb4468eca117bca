#pragma once
// Reads one text column of many rows at once. Every blob read costs round trips to the server, so
// consumers that need the text of every row (export, report, tab-separated output) fetch the rows
// without it and then ask for the texts of a batch of keys: the server hands them over inline as
// VARCHAR, and only texts longer than that are read as blobs.
#include <QList>
#include <QString>

#include <memory>

namespace auditra::fb {

class Connection;
class Query;

class BulkTextReader {
public:
    static constexpr int kBatch = 256;
    static constexpr int kInlineChars = 8000; // the longest VARCHAR a row message carries easily

    BulkTextReader(Connection& connection, const QString& table, const QString& keyColumn,
                   const QString& textColumn);
    ~BulkTextReader();

    // The texts of the rows with these keys, in the same order; a null QString for a null text or
    // a key that no longer exists.
    QList<QString> read(const QList<qint64>& keys);

private:
    std::unique_ptr<Query> m_query;
};

} // namespace auditra::fb
