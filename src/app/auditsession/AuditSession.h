#pragma once
// The audit session and the maintenance toolbox stand on one floor and do not know each other:
// the session asks for the server's version through a query it owns, and the toolbox's script
// runner describes its session through writers it owns. This joins the two for a program, and
// plugs the log data module's parts that stand above its floor.
#include "data/fb/Connection.h"
#include "dbtools/ScriptAudit.h"

#include <QString>

namespace auditra::app {

// The server's version text as the toolbox reads it (getVrsFD) for a connection's location and
// credentials.
QString serverVersionFor(const fb::ConnectionParams& params);

// Makes the audit session ask the toolbox for the server's version. Run once at start-up.
void installAuditSession();

// Plugs into the log data module the audit session it starts on a database audited by triggers
// (the machine and program data, then the suite user's name) and its cipher under the viewer key.
// Run once at start-up, before the module is created.
void installLogModuleParts();

// Audit-session writers for the toolbox's script runner.
dbtools::ScriptAuditWriters scriptAuditWriters();

} // namespace auditra::app
