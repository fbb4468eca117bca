#pragma once
// Running a log search on the search result of the log module, and reading its rows with their
// event texts in bulk.
#include "app/search/LogSearch.h"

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

// Visits every record of a search's query, in order, with its event text. The query runs again
// with the texts handed over inline as VARCHAR (longer ones read as blobs), streamed block by
// block, so memory does not grow with the result and no text costs a blob round trip: the
// consumers that need every log (export, report, tab-separated output) read the result this way.
// `rows` holds the current block; its first columns are those of `result`, `row` indexes it.
// The audit trail only grows, so the rows are those shown plus any appended since the search.
using LogRowVisitor = std::function<void(const fb::Query& rows, int row, const QString& log)>;
void forEachLogRow(const fb::Query& result, const LogRowVisitor& visit);

} // namespace auditra
