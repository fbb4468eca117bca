#pragma once
// Running a log search on the search result of the log module.
#include "app/search/LogSearch.h"

#include <functional>

namespace auditra {

class LogSearchFeed;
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

// The message of a search the user cancelled.
QString searchCancelledText();

// The window's search: the same validation and query, but the statement runs on the feed's
// runner while this thread waits in an event loop, so the wait window keeps painting and Esc can
// reach it (feed.cancel() cancels the statement). The previous result closes when the query
// starts. A cancelled search gives the failure searchCancelledText() with no field to focus (the
// previous result is gone all the same); a database error propagates, the result staying closed.
// Once opened, the rest of the result keeps coming in the background.
SearchText searchLogInBackground(TdmLog& dmLog, LogSearchFeed& feed, const LogFilter& filter,
                                 const SearchWaitHooks& wait = {});

} // namespace auditra
