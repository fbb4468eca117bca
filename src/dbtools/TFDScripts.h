#pragma once
// The suite's toolbox for one Firebird database and its server: connection settings from one
// location text, SQL scripts run inside or outside a transaction, the programs attached to the
// database, the database's and the server's versions, and the server's maintenance services
// (sweep, index statistics, backup, restore, the application user).
//
// The administrator's password (Default_Password) starts as the deployment setting admin_password;
// none of the passwords is ever put into an error text or a progress line.
//
// Every service waits at most the connect timeout for a server that says nothing, and asks the
// server to answer at least once a second while it runs, so that a stop request (see
// setStopRequest) is seen within a second.
#include "core/StopRequest.h"
#include "data/fb/Connection.h"
#include "data/fb/Intercept.h"
#include "data/fb/Query.h"
#include "dbtools/ParamsConfig.h"
#include "dbtools/ScriptAudit.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

namespace auditra::dbtools {

class ServiceManager;
class ServiceRequest;

// Where a service's progress lines go, one call per line as the server writes it; empty: nowhere.
using ProgressLines = std::function<void(const QString&)>;

// A progress target that appends to a caller's list.
ProgressLines appendingTo(QStringList& lines);

class TFDScripts {
public:
    enum class CnxForm { Split, FullString };

    explicit TFDScripts(QObject* dm = nullptr); // Create
    ~TFDScripts();                              // Destroy
    TFDScripts(const TFDScripts&) = delete;
    TFDScripts& operator=(const TFDScripts&) = delete;

    TParamsConfig _paramsConfig;
    TGetParams _getParams;

    void setParamsConfig();
    void configuraCnx(CnxForm form);
    bool testCnx(bool vMsgError);
    void closeCnx();

    bool execScripts(const QString& _sqls, int _nroScript, bool usaTransaction, bool logLigado,
                     const QString& systemUserName);
    // The audit-session writer used by execScripts; none by default.
    void setAuditWriters(ScriptAuditWriters writers) { m_auditWriters = std::move(writers); }

    QString getListaProcessosConectados();
    // Its lines one by one ("..." last when 20 came back): a carriage return that a client put in
    // its process name stays inside its line instead of making a line of its own.
    QStringList attachedPrograms();
    QString getVrsDB();
    QString getVrsFD();
    QString getCaminhoFD();

    bool execSweep(bool showUserNameMsgProgress, ProgressLines vMemoLines = {});
    bool execAnalyze(bool showUserNameMsgProgress, ProgressLines vMemoLines = {});
    bool execBackup(const QString& pathBackupFile, bool showUserNameMsgProgress, ProgressLines vMemoLines = {});
    // Restores into vDatabase, replacing an existing database (which the server drops before it
    // reads the backup). Every failure raises, a restore the server ended short of its end included
    // (a truncated or foreign backup, which the server leaves half restored without a word).
    bool execRestore(const QString& pathBackupFile, bool showUserNameMsgProgress, ProgressLines vMemoLines = {});
    bool verifFD_addUsrDB();

    // execRestore into the database `database` of this location's server (a path on that
    // server); with replace false the server refuses an existing database.
    enum class ExistingDatabase { Replace, Refuse };
    bool restoreInto(const QString& pathBackupFile, const QString& database, ExistingDatabase existing,
                     bool showUserNameMsgProgress, ProgressLines vMemoLines = {});

    // From now on `stop` ends the operation under way: a statement is cancelled on the server, a
    // script stops before its next statement, a backup or a sweep is stopped on the server, and
    // the operation raises EStopRequested (after rolling back what a script's transaction held).
    // A restore is left to the server, which finishes it. Not owned; outlives this object.
    void setStopRequest(StopRequest* stop);

    // The parameters of a connection to another database of this location's server, with this
    // object's user and character set (the restored database, before it takes its place).
    fb::ConnectionParams connectionTo(const QString& database) const;

    QObject* pDM() const { return FDM; }
    void setPDM(QObject* dm) { FDM = dm; }
    const QString& pErrorScriptExec() const { return FErrorScriptExec; }
    void setPErrorScriptExec(const QString& text) { FErrorScriptExec = text; }
    const QString& pErrorValidateExec() const { return FErrorValidateExec; }
    void setPErrorValidateExec(const QString& text) { FErrorValidateExec = text; }
    const QString& pErrorBackupExec() const { return FErrorBackupExec; }
    void setPErrorBackupExec(const QString& text) { FErrorBackupExec = text; }
    const QString& pErrorRestoreExec() const { return FErrorRestoreExec; }
    void setPErrorRestoreExec(const QString& text) { FErrorRestoreExec = text; }
    const QString& pDatabase() const { return m_location.database; }

    // The parts of the location, the parameter list the last configuraCnx built (passwords
    // included: never show it), and the settings of the service clients.
    const DatabaseLocation& location() const { return m_location; }
    const QStringList& connectionParameters() const { return m_cnxParams; }
    QString serviceManagerName() const;
    int restorePageSize() const { return m_restorePageSize; }
    const QString& clientLib() const { return m_clientLib; }

    TFDConnection _FDConnection;
    TFDQuery _FDQuery;
    TFDQuery _qrConsulta; // free for callers
    TFDQuery _qrAux;      // free for callers

private:
    enum class Kind { Validate, Backup, Restore };
    struct ServiceKind {
        bool showUserNames = false;
        ProgressLines target;
        QString* errors = nullptr;
    };
    ServiceKind& kind(Kind k);
    void progress(Kind k, const QString& line);
    void serviceError(Kind k, const QString& message);
    bool runService(Kind k, bool showUserNames, ProgressLines target, const std::function<void()>& service);
    // Runs the request to its end. Left early (a stop request, a progress target that raised),
    // the service's attachment to `attached` is ended, which stops a backup or a sweep.
    void runServiceRequest(Kind k, ServiceManager& manager, const ServiceRequest& request,
                           const QString& attached = {});
    void endServiceAttachment(const QString& database, std::chrono::steady_clock::duration running);
    // Raises when the restored database did not come out online, as every complete restore does.
    void checkRestored(const QString& database);
    // Tells the script's audit session who runs it, and that it is not logged when logging is off.
    void describeScriptSession(const QString& systemUserName, bool logLigado);

    QObject* FDM = nullptr;
    DatabaseLocation m_location;
    int FNroScriptExec = -1;
    QString FErrorScriptExec;
    QString FErrorValidateExec;
    QString FErrorBackupExec;
    QString FErrorRestoreExec;
    ServiceKind m_validate;
    ServiceKind m_backup;
    ServiceKind m_restore;
    int m_restorePageSize = 0;
    QString m_clientLib;
    QStringList m_cnxParams;
    ScriptAuditWriters m_auditWriters;
    StopRequest* m_stop = nullptr;
    std::optional<StopRequest::Canceller> m_cancelStatements; // goes before the connection
};

// Appends a message to an error text, after a carriage return when the text is not empty; a blank
// message adds nothing.
void appendError(QString& text, const QString& message);

// A progress line as shown: trimmed, and unless names are shown each occurrence of the trimmed
// names (case-sensitive) replaced by "*****". Empty for a blank line, which is not shown.
QString maskedProgressLine(const QString& line, bool showNames, const QString& userName, const QString& adminName);

} // namespace auditra::dbtools
