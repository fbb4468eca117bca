#pragma once
#include "core/StopRequest.h"

#include <QStringList>

namespace auditra {

// Parses the command line (options named after the filter fields) and runs the search; gives the
// exit status. Output goes to standard output, messages to standard error. A request on `stop` (a
// termination signal) cancels the search on the server; it then ends with status 1.
int runSearchCommand(const QStringList& arguments, StopRequest& stop);

// One value of a tab-separated line: tabs, line breaks and backslashes written as "\t", "\r",
// "\n" and "\\", any other control character as "\xHH".
QString escapeTsv(const QString& value);

} // namespace auditra
