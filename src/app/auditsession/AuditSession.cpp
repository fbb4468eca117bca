/*
 * Joins the audit log to the maintenance toolbox: installAuditSession registers serverVersionFor
 * as the log's version query, ScriptWriter passes the script runner's audit calls to the log
 * instance of each connection, and the session starter and cipher factory serve the log data
 * module.
 */
#include "app/auditsession/AuditSession.h"

#include "auditlog/LogDB.h"
#include "dbtools/DbToolCommand.h"
#include "dbtools/TFDScripts.h"
#include "host/TEvCriptografa.h"

namespace auditra::app {

namespace {

// An adapter: each call goes straight to the log writer it holds, so the toolbox sees only its own
// ScriptAuditWriter interface.
class ScriptWriter final : public dbtools::ScriptAuditWriter {
public:
    explicit ScriptWriter(auditlog::ILogDBRef writer) : m_writer(std::move(writer)) {}
    void iniciaLog() override { m_writer->iniciaLog(); }
    void logNomeUsuarioVEXO(const QString& name) override { m_writer->logNomeUsuarioVEXO(name); }
    void logDesligado() override { m_writer->logDesligado(); }

private:
    auditlog::ILogDBRef m_writer;
};

} // namespace

QString serverVersionFor(const fb::ConnectionParams& params)
{
    // A toolbox made for the occasion; without a location it keeps its own defaults.
    dbtools::TFDScripts tools;
    if (!params.database.trimmed().isEmpty()) {
        // The connection's "host:path" names the server; the toolbox wants its port too.
        tools._paramsConfig.Server_Port_Database = dbtools::locationFromConnectionString(params.database.trimmed());
        tools._paramsConfig.User_Name = params.user;
        tools._paramsConfig.Password = params.password;
        // Runs after the location and the credentials have been filled in.
        tools.setParamsConfig();
    }
    return tools.getVrsFD();
}

void installAuditSession()
{
    auditlog::setServerVersionQuery(serverVersionFor);
}

void TriggerAuditSession::startAuditSession(fb::Connection& connection, const QString& userName) const
{
    // Starts the log first and only then records the user name, on the log instance tied to this
    // connection.
    auditlog::TLogDB::GetInstance(&connection)->iniciaLog()->logNomeUsuarioVEXO(userName);
}

const TriggerAuditSession& triggerAuditSession()
{
    // Built once on first use; since it holds no state, the single instance serves every caller.
    static const TriggerAuditSession session;
    return session;
}

std::unique_ptr<QObject> makeLogModuleCipher()
{
    return std::make_unique<TEvCriptografa>();
}

dbtools::ScriptAuditWriters scriptAuditWriters()
{
    // Returns a factory, not a writer: each connection the runner hands in gets a new ScriptWriter
    // over that connection's log instance.
    return [](fb::Connection& connection) -> std::unique_ptr<dbtools::ScriptAuditWriter> {
        return std::make_unique<ScriptWriter>(auditlog::TLogDB::GetInstance(&connection));
    };
}

} // namespace auditra::app
