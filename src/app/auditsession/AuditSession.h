#pragma once
// The audit session and the maintenance toolbox stand on one floor and do not know each other:
// the session asks for the server's version through a query it owns, and the toolbox's script
// runner describes its session through writers it owns. This joins the two for a program.
#include "data/fb/Connection.h"
#include "dbtools/ScriptAudit.h"

#include <QString>

namespace auditra::app {

// The server's version text as the toolbox reads it (getVrsFD) for a connection's location and
// credentials.
QString serverVersionFor(const fb::ConnectionParams& params);

// Makes the audit session ask the toolbox for the server's version. Run once at start-up.
void installAuditSession();

// Audit-session writers for the toolbox's script runner.
dbtools::ScriptAuditWriters scriptAuditWriters();

} // namespace auditra::app
