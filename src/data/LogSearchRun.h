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

// Visits every row of an open search result in order with its event text, read in bulk; fetches
// the rest of the result as it goes. The callback reads the other columns from the result by row.
void forEachLogRow(fb::Query& result, const std::function<void(int row, const QString& log)>& visit);

} // namespace auditra
