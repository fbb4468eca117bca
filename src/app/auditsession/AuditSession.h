#pragma once
// The audit session and the maintenance toolbox stand on one floor and do not know each other:
// the session asks for the server's version through a query it owns, and the toolbox's script
// runner describes its session through writers it owns. This joins the two for a program, and
// gives the log data module its parts that stand above its floor.
#include "data/DataModules.h"
#include "data/fb/Connection.h"
#include "dbtools/ScriptAudit.h"

#include <QObject>
#include <QString>

#include <memory>

namespace auditra::app {

// The server's version text as the toolbox reads it (getVrsFD) for a connection's location and
// credentials.
QString serverVersionFor(const fb::ConnectionParams& params);

// Makes the audit session ask the toolbox for the server's version. Run once at start-up.
void installAuditSession();

// The audit session the log data module starts on a database audited by triggers: the machine
// and program data, then the suite user's name, through the suite's audit writer. It holds
// nothing: one serves every module of the program.
class TriggerAuditSession final : public AuditSessionStarter {
public:
    void startAuditSession(fb::Connection& connection, const QString& userName) const override;
};
const TriggerAuditSession& triggerAuditSession();

// The log data module's cipher under the viewer key.
std::unique_ptr<QObject> makeLogModuleCipher();

// Audit-session writers for the toolbox's script runner.
dbtools::ScriptAuditWriters scriptAuditWriters();

} // namespace auditra::app
