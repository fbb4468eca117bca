#pragma once
// What a script run asks of the audit-session writer: the session's machine and program data, the
// suite user's name, and logging switched off for the script's own changes. The writer lives in
// the audit-log library, on this floor too; it plugs in here so that neither includes the other.
// Until one is plugged in, scripts run without these session values.
#include <QString>

#include <functional>
#include <memory>

namespace auditra::fb {
class Connection;
}

namespace auditra::dbtools {

class ScriptAuditWriter {
public:
    virtual ~ScriptAuditWriter() = default;
    virtual void iniciaLog() = 0;
    virtual void logNomeUsuarioVEXO(const QString& name) = 0;
    virtual void logDesligado() = 0;
};

// Gives a writer for the connection. Obtaining one opens a closed connection and sends the
// session's machine and program data, as the writer does on construction.
using ScriptAuditWriters = std::function<std::unique_ptr<ScriptAuditWriter>(fb::Connection&)>;

} // namespace auditra::dbtools
