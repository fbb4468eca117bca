#pragma once
#include <QStringList>

namespace auditra {

// Parses the command line (options named after the filter fields) and runs the search; gives the
// exit status. Output goes to standard output, messages to standard error.
int runSearchCommand(const QStringList& arguments);

// One value of a tab-separated line: tabs, line breaks and backslashes written as escapes.
QString escapeTsv(const QString& value);

} // namespace auditra
