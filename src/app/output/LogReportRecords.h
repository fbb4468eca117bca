#pragma once
// The records of the search result as the log report prints them.
#include "app/output/LogReportLayout.h"

#include <functional>

namespace auditra {

class LogResult;

// Visits every record of the search result in order, reading it from the server as it goes (the
// logs with the rows, in blocks), so the report never holds the result a second time.
void forEachLogReportRecord(const LogResult& result, const std::function<void(const LogReportRecord&)>& visit);

} // namespace auditra
