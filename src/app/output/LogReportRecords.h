#pragma once
// The records of the search result as the log report prints them.
#include "app/output/LogReportLayout.h"

#include <functional>

namespace auditra {

class LogResult;

// Visits every record of the search result in order, reading it from the server as it goes (the
// logs with the rows, in blocks), so the report never holds the result a second time. While it
// waits for the server, `wanted` says whether the report is still wanted (see forEachLogBlock).
void forEachLogReportRecord(const LogResult& result, const std::function<void(const LogReportRecord&)>& visit,
                            const std::function<bool()>& wanted = {});

} // namespace auditra
