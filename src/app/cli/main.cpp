// auditra-search: the viewer's log search from the command line, for scripting and benchmarks.
// It reads the suite configuration as the viewer does and prints the query text, the row count or
// the rows as tab-separated values. Exit status: 0 done, 1 database error or output that
// could not be written, 2 invalid option or filter, 128 + its number after a termination signal.
#include "app/cli/SearchCommand.h"
#include "core/MessageService.h"
#include "core/StopRequest.h"
#include "platform/CoreDumps.h"
#include "platform/StandardDescriptors.h"
#include "platform/StandardOutput.h"
#include "platform/TerminationSignals.h"

#include <QCoreApplication>

using namespace auditra;
using namespace std::chrono_literals;

int main(int argc, char* argv[])
{
    ensureStandardDescriptors();
    forbidCoreDumps();
    // A signal cancels the search on the server, which then unwinds (an XML file being written is
    // removed); a search that still runs a moment later (a server that says nothing) ends there.
    StopRequest stop;
    const TerminationSignals terminations([&stop](int) { stop.request(); }, 1500ms);
    ignoreBrokenPipe();
    try {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("auditra-search"));
        const int status = runSearchCommand(QCoreApplication::arguments(), stop);
        return terminations.received() != 0 ? statusOfSignal(terminations.received()) : status;
    } catch (const std::exception& e) {
        printToStandardError(QString::fromUtf8(e.what()));
        return 1;
    }
}
