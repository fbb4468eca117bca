#pragma once
// The result of a log search, which knows the search it shows, and reading its records with their
// event texts in bulk.
#include "data/LogQuery.h"
#include "data/fb/Fields.h"
#include "data/fb/Intercept.h"

#include <QHash>

#include <functional>

namespace auditra {

// A query whose statement is always written from a log search's description: the bulk reader
// below writes its own statement from the same description.
class LogResult : public TFDQuery {
    Q_OBJECT
public:
    using TFDQuery::TFDQuery;

    void setSearch(const LogQuery& search);
    const LogQuery& search() const { return m_search; }

private:
    using fb::Query::setSql; // the statement comes from the search only

    LogQuery m_search;
};

// A block of a search's records with their event texts, as forEachLogBlock streams them.
class LogRowBlock {
public:
    // The block's rows; their first columns are those of the search's query, `row` counts from 0.
    const fb::RowStore& rows() const { return m_rows; }
    int size() const { return m_rows.size(); }
    QString log(int row) const; // null for a null log
    // The log into `out`, reusing its memory; false, `out` untouched, for a null log.
    bool logInto(int row, QString& out) const;
    // The column of rows() that carries the log as packed (RowStore::packed) when it came inline;
    // null there for a null log and for one too long to come inline, which logInto gives.
    int inlineLogColumn() const { return m_inlineColumn; }

private:
    friend class LogBlockReader;

    fb::RowStore m_rows;
    int m_inlineColumn = -1;
    QHash<int, QString> m_longLogs; // texts too long to come inline, read as blobs
    bool m_last = false;            // the result's last block
};

// Streams every record of a search, in order, with its event text. The search runs again with
// the texts handed over inline as VARCHAR (longer ones read as blobs), block by block, so memory
// does not grow with the result and no text costs a blob round trip: the consumers that need every
// log (export, report, tab-separated output) read the result this way. The audit trail only grows,
// so the records are those shown plus any appended since the search.
//
// A reader thread opens the statement and fetches the next blocks while `consume` works on the
// current one, so neither the server nor the caller waits for the other; a fixed number of blocks
// is in flight, each packed into the memory of one before. `consume` runs on the calling thread,
// at least once (an empty result gives one empty block, which still carries the columns); when it
// throws, the reader stops and the exception propagates, as do the statement's errors. While the
// calling thread waits for the server (the opening, a block not fetched yet), `wanted`, when
// given, is asked every few tens of milliseconds, so a window can paint meanwhile; when it says
// no, the statement is cancelled on the server and EOperationCancelled is raised. The connection
// must not be used elsewhere until the call returns.
void forEachLogBlock(const LogResult& result, const std::function<void(const LogRowBlock&)>& consume,
                     const std::function<bool()>& wanted = {});
void forEachLogBlock(fb::Connection& connection, const LogQuery& search,
                     const std::function<void(const LogRowBlock&)>& consume, const std::function<bool()>& wanted = {});

// The same one record at a time.
using LogRowVisitor = std::function<void(const fb::RowStore& rows, int row, const QString& log)>;
void forEachLogRow(const LogResult& result, const LogRowVisitor& visit, const std::function<bool()>& wanted = {});

} // namespace auditra
