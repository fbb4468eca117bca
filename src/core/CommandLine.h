#pragma once
// The command line of our programs: a usage error (an unknown option, a value missing) is told on
// standard error and ends the program with status 2; --help is printed on standard output and ends
// it with status 0.
#include <QCommandLineParser>
#include <QStringList>

#include <optional>

namespace auditra {

enum UsageStatus { kUsageError = 2 };

// Parses the arguments; gives the exit status when the program is to end here, nothing when it
// goes on.
std::optional<int> parseCommandLine(QCommandLineParser& parser, const QStringList& arguments);

// Prints a usage error of the program's own (a value the parser accepted but the program refuses)
// on standard error and gives kUsageError.
int usageError(const QString& message);

} // namespace auditra
