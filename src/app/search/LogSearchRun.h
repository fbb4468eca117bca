#pragma once
// Running a log search on the search result of the log module.
#include "app/search/LogSearch.h"

#include <functional>

namespace auditra {

class TdmLog;

// Shown around the open of the search result (the wait window): `show` before the query runs,
// `hide` afterwards in every case, also when the open fails.
struct SearchWaitHooks {
    std::function<void()> show;
    std::function<void()> hide;
};

// Validates the filter and builds the query with the entity clauses of the log module; on success
// closes the previous result, gives it the search and opens it. A validation failure leaves the
// previous result open and runs no query. Database errors propagate (the result stays closed).
SearchText searchLog(TdmLog& dmLog, const LogFilter& filter, const SearchWaitHooks& wait = {});

} // namespace auditra
