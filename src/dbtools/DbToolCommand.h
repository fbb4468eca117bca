#pragma once
#include "dbtools/ScriptAudit.h"

#include <QStringList>

namespace auditra::dbtools {

// auditra-dbtool: the maintenance toolbox from the command line. Gives the exit status: 0 done,
// 1 failure (its error texts on standard error), 2 usage error. Scripts describe their audit
// session through auditWriters; without them they run with none.
int runDbToolCommand(const QStringList& arguments, const ScriptAuditWriters& auditWriters = {});

// The suite's connection text ("host:path") in the toolbox's location form ("host/3050:path");
// a local path or a text that already names a port is left as it is.
QString locationFromConnectionString(const QString& connection);

} // namespace auditra::dbtools
