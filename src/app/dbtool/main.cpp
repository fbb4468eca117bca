// auditra-dbtool: the Firebird maintenance toolbox for administrators (versions, attached programs,
// scripts, sweep, index statistics, backup, restore, the application user, the server's folder).
#include "app/auditsession/AuditSession.h"
#include "core/MessageService.h"
#include "core/StopRequest.h"
#include "dbtools/DbToolCommand.h"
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
    forbidCoreDumps(); // a core file would hold the settings' passwords in clear
    // A signal stops the command: the statement under way is cancelled, a service is asked to stop,
    // and a command that still runs a moment later (a server that says nothing) ends there.
    StopRequest stop;
    const TerminationSignals terminations([&stop](int) { stop.request(); }, 1500ms);
    ignoreBrokenPipe();
    try {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("auditra-dbtool"));
        // A script names its user and its machine to the database's audit triggers.
        app::installAuditSession();
        const int status = dbtools::runDbToolCommand(QCoreApplication::arguments(), app::scriptAuditWriters(), &stop);
        return terminations.received() != 0 ? statusOfSignal(terminations.received()) : status;
    } catch (const std::exception& e) {
        printToStandardError(QString::fromUtf8(e.what()));
        return 1;
    }
}
