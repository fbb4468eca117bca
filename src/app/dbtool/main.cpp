// auditra-dbtool: the Firebird maintenance toolbox for administrators (versions, attached programs,
// scripts, sweep, index statistics, backup, restore, the application user, the server's folder).
#include "app/auditsession/AuditSession.h"
#include "dbtools/DbToolCommand.h"
#include "platform/CoreDumps.h"
#include "platform/StandardDescriptors.h"

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    auditra::ensureStandardDescriptors();
    auditra::forbidCoreDumps(); // a core file would hold the settings' passwords in clear
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("auditra-dbtool"));
    // A script names its user and its machine to the database's audit triggers.
    auditra::app::installAuditSession();
    return auditra::dbtools::runDbToolCommand(QCoreApplication::arguments(), auditra::app::scriptAuditWriters());
}
