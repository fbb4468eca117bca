#pragma once
// Running a log search on the search result of the log module, and reading its rows with their
// event texts in bulk.
#include "app/search/LogSearch.h"
#include "data/fb/Fields.h"

#include <QHash>

#include <functional>

namespace auditra {

class TdmLog;
namespace fb {
class Query;
}

// Shown around the open of the search result (the wait window): `show` before the query runs,
// `hide` afterwards in every case, also when the open fails.
struct SearchWaitHooks {
    std::function<void()> show;
    std::function<void()> hide;
};

// Validates the filter and builds the query with the entity clauses of the log module; on success
// closes the previous result, sets the query text and opens it. A validation failure leaves the
// previous result open and runs no query. Database errors propagate (the result stays closed).
SearchText pesquisarLog(TdmLog& dmLog, const LogFilter& filter, const SearchWaitHooks& wait = {});

// A block of a search's records with their event texts, as forEachLogBlock streams them.
class LogRowBlock {
public:
    // The block's rows; their first columns are those of the search's query, `row` counts from 0.
    const fb::RowStore& rows() const { return m_rows; }
    int size() const { return m_rows.size(); }
    QString log(int row) const; // null for a null log
    // The log into `out`, reusing its memory; false, `out` untouched, for a null log.
    bool logInto(int row, QString& out) const;

private:
    friend void forEachLogBlock(const fb::Query& result, const std::function<void(const LogRowBlock&)>& consume);

    fb::RowStore m_rows;
    int m_inlineColumn = -1; // the text handed over inline; -1 when the query could not say it
    QHash<int, QString> m_longLogs; // texts too long to come inline, read as blobs
};

// Streams every record of a search's query, in order, with its event text. The query runs again
// with the texts handed over inline as VARCHAR (longer ones read as blobs), block by block, so
// memory does not grow with the result and no text costs a blob round trip: the consumers that
// need every log (export, report, tab-separated output) read the result this way. The audit trail
// only grows, so the records are those shown plus any appended since the search. Each block is
// packed into the memory of the one before.
void forEachLogBlock(const fb::Query& result, const std::function<void(const LogRowBlock&)>& consume);

// The same one record at a time.
using LogRowVisitor = std::function<void(const fb::RowStore& rows, int row, const QString& log)>;
void forEachLogRow(const fb::Query& result, const LogRowVisitor& visit);

} // namespace auditra
