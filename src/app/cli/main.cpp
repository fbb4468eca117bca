// auditra-search: the viewer's log search from the command line, for scripting and benchmarks.
// It reads the suite configuration as the viewer does and prints the query text, the row count,
// the rows (tab-separated, CSV, JSON lines, XML; JSON lines also as they arrive) or counts by
// group. Exit status: 0 done, 1 database error or output that could not be written, 2 invalid
// filter or option.
#include "app/cli/SearchCommand.h"
#include "platform/CoreDumps.h"
#include "platform/StandardDescriptors.h"

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    auditra::ensureStandardDescriptors();
    auditra::forbidCoreDumps();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("auditra-search"));
    return auditra::runSearchCommand(QCoreApplication::arguments());
}
