#pragma once
#include "core/StopRequest.h"
#include "dbtools/ScriptAudit.h"

#include <QStringList>

namespace auditra::dbtools {

// auditra-dbtool: the maintenance toolbox from the command line. Gives the exit status: 0 done,
// 1 failure (its error texts on standard error), 2 usage error. Scripts describe their audit
// session through auditWriters; without them they run with none. A request on `stop` (a
// termination signal) ends the command early: the server is asked to stop what it runs for it,
// and the status is 1.
int runDbToolCommand(const QStringList& arguments, const ScriptAuditWriters& auditWriters = {},
                     StopRequest* stop = nullptr);

// The suite's connection text ("host:path") in the toolbox's location form ("host/3050:path");
// a local path or a text that already names a port is left as it is.
QString locationFromConnectionString(const QString& connection);

// The largest script the command reads.
inline constexpr qint64 kMaxScriptSize = qint64{64} * 1024 * 1024;

} // namespace auditra::dbtools
