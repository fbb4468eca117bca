/*
 * Runs SQL scripts and the server's maintenance services against one configured Firebird database.
 * It also reports the attached programs, the database's ODS and page size, and the server's
 * version and folder. setParamsConfig splits the configured location, picks the client library,
 * sets up _FDConnection and reads the restore page size; connectionTo and the service calls rely
 * on what it stores. Sweep, index statistics, backup and restore go through runService, which sets
 * one of three ServiceKind records (validate, backup, restore) for the duration. Each record holds
 * the caller's line target, whether names are shown, and which error text the failures go to.
 * Progress lines pass through maskedProgressLine before reaching the target, and a stop request
 * checked while a service runs ends that service's own database attachment.
 */
#include "dbtools/TFDScripts.h"

#include "config/DeploySettings.h"
#include "config/Locations.h"
#include "core/ConnectionLoss.h"
#include "core/SqlText.h"
#include "data/fb/Intercept.h"
#include "dbtools/ScriptParser.h"
#include "dbtools/ScriptRunner.h"
#include "dbtools/ServiceManager.h"

#include <QFileInfo>

#include <ibase.h>

#include <optional>

namespace auditra::dbtools {

namespace {

// This count is also how getListaProcessosConectados tells a full page apart: exactly this many
// rows get a "..." entry after them.
constexpr int kMostAttachedPrograms = 20; // the query's FIRST

} // namespace

// The lambda holds `lines` by reference, so the list must outlive every call made through the
// returned function.
ProgressLines appendingTo(QStringList& lines)
{
    return [&lines](const QString& line) { lines.append(line); };
}

// Messages are joined with a carriage return, and blank ones are skipped. For example, text "a"
// and message "b" give "a\rb", and a first message goes in with no separator.
void appendError(QString& text, const QString& message)
{
    if (message.trimmed().isEmpty())
        return;
    if (!text.isEmpty())
        text += u'\r';
    text += message;
}

// The line is trimmed first. Unless showNames is set, each non-empty trimmed name is replaced,
// case-sensitively, by asterisks: with adminName "ADMIN", "user ADMIN attached" becomes "user
// ***** attached".
QString maskedProgressLine(const QString& line, bool showNames, const QString& userName, const QString& adminName)
{
    QString shown = line.trimmed();
    if (shown.isEmpty() || showNames)
        return shown;
    for (const QString& name : {userName.trimmed(), adminName.trimmed()})
        if (!name.isEmpty())
            shown.replace(name, QStringLiteral("*****"), Qt::CaseSensitive);
    return shown;
}

TFDScripts::TFDScripts(QObject* dm) : FDM(dm)
{
    // Each kind points at its own error text, which serviceError appends to.
    m_validate.errors = &FErrorValidateExec;
    m_backup.errors = &FErrorBackupExec;
    m_restore.errors = &FErrorRestoreExec;
    for (fb::Query* query : {&_FDQuery, &_qrConsulta, &_qrAux})
        query->setConnection(&_FDConnection);
    _FDQuery.setFetchAll(true);
    _paramsConfig.Default_Password = DeploySettings::instance().adminPassword();
    // This runs last because it reads _paramsConfig, including the admin password just set. It can
    // raise EConvertError out of the constructor.
    setParamsConfig();
}

void TFDScripts::setStopRequest(StopRequest* stop)
{
    // The old canceller is dropped before m_stop changes. With a null stop request, no canceller
    // is kept at all.
    m_cancelStatements.reset();
    m_stop = stop;
    if (m_stop)
        m_cancelStatements.emplace(*m_stop, [this] { _FDConnection.cancelOperation(); });
}

fb::ConnectionParams TFDScripts::connectionTo(const QString& database) const
{
    fb::ConnectionParams params;
    const QString server = m_location.server.trimmed();
    // With no server configured, the database text is used as given. Otherwise it becomes
    // server/port:database; for example "db1", "3050" and "C:/x.fdb" give "db1/3050:C:/x.fdb".
    params.database = server.isEmpty() ? database : server + u'/' + m_location.port.trimmed() + u':' + database;
    params.user = _paramsConfig.User_Name;
    params.password = _paramsConfig.Password;
    params.charset = _paramsConfig.DefaultCharacter.trimmed();
    params.dialect = 3;
    return params;
}

TFDScripts::~TFDScripts()
{
    for (fb::Query* query : {&_FDQuery, &_qrConsulta, &_qrAux})
        query->close();
    _FDConnection.close();
}

void TFDScripts::setParamsConfig()
{
    // The location is split first because configuraCnx, connectionTo and serviceManagerName all
    // read m_location.
    splitLocation(_paramsConfig.Server_Port_Database, m_location);
    const QString programFolder = Locations::instance().programFolder();
    // The configured client library is normalized against the program folder using a file-exists
    // check, and the result is written back into the settings.
    m_clientLib = normalizedClientLib(_paramsConfig.ClientLib, programFolder,
                                      [](const QString& path) { return QFileInfo::exists(path); });
    _paramsConfig.ClientLib = m_clientLib;
    configuraCnx(CnxForm::FullString);
    // "0" + the setting: an empty setting asks for page size 0 (the backup's own), and a text that
    // is not a number is refused here rather than by the server in the middle of a restore.
    const QString pageText = QStringLiteral("0") + _paramsConfig.PageSize.trimmed();
    bool ok = false;
    // For example, "4096" becomes "04096" and then 4096, an empty setting becomes "0" and then 0,
    // and "4k" fails and raises.
    m_restorePageSize = pageText.toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(_paramsConfig.PageSize.trimmed()));
}

QString TFDScripts::serviceManagerName() const
{
    return dbtools::serviceManagerName(m_location);
}

void TFDScripts::configuraCnx(CnxForm form)
{
    // Closing first makes the next open use the parameters set below rather than an attachment
    // made with the old ones.
    _FDConnection.close();
    const TParamsConfig& p = _paramsConfig;
    // m_cnxParams is a key=value description kept alongside the connection. The attach itself uses
    // `params`.
    m_cnxParams = {QStringLiteral("DriverID=FB"), QStringLiteral("DriverName=Firebird")};
    fb::ConnectionParams& params = _FDConnection.params();
    if (form == CnxForm::Split) {
        const QString server = m_location.server.trimmed();
        const QString port = m_location.port.trimmed();
        const QString database = m_location.database.trimmed();
        const bool local = isLocalServer(server);
        m_cnxParams << QStringLiteral("Database=") + database
                    << (local ? QStringLiteral("Protocol=Local") : QStringLiteral("Protocol=TCPIP"))
                    << QStringLiteral("Server=") + server << QStringLiteral("Port=") + port;
        // On this platform the server on this machine is reached through its loopback port: a plain
        // path would open the file with the embedded engine, behind the running server's back.
        params.database = connectionTo(database).database;
    } else {
        // In the full-string form, the configured text goes to the client library exactly as
        // written, with no server/port rebuilding.
        params.database = p.Server_Port_Database.trimmed();
        m_cnxParams << QStringLiteral("Database=") + params.database;
    }
    m_cnxParams << QStringLiteral("User_Name=") + p.User_Name << QStringLiteral("Password=") + p.Password
                << QStringLiteral("CharacterSet=") + p.DefaultCharacter.trimmed()
                << QStringLiteral("ServerCharSet=") + p.DefaultCharacter.trimmed() << QStringLiteral("SQLDialect=3")
                << QStringLiteral("UseUnicode=False");
    params.user = p.User_Name;
    params.password = p.Password;
    params.role.clear();
    params.charset = p.DefaultCharacter.trimmed();
    params.dialect = 3;
    // Auto-commit: every statement of the layer commits when it ends.
}

bool TFDScripts::testCnx(bool vMsgError)
{
    // The close forces a fresh attach, so the test reflects the current parameters.
    _FDConnection.close();
    try {
        _FDConnection.open();
        return true;
    } catch (const Exception&) {
        _FDConnection.close();
        // With vMsgError, the caller gets the connection's exception; otherwise the failure only
        // shows as false.
        if (vMsgError)
            throw;
        return false;
    }
}

void TFDScripts::closeCnx()
{
    _FDConnection.close();
}

bool TFDScripts::execScripts(const QString& _sqls, int _nroScript, bool usaTransaction, bool logLigado,
                             const QString& systemUserName)
{
    // A blank script counts as a success without touching the connection.
    if (_sqls.trimmed().isEmpty())
        return true;
    FNroScriptExec = _nroScript;
    FErrorScriptExec.clear();
    // Our runner has no macros, so "!" and "&" need no escaping: the text runs as written.
    std::optional<ScriptRunner> runner;
    try {
        // Scripts run through the split form, which builds the server/port:path name.
        configuraCnx(CnxForm::Split);
        runner.emplace(_FDConnection);
        runner->setStopRequest(m_stop);
        // In one transaction a definition waits for its end too, so that a failure takes it back.
        runner->setAutoDdl(!usaTransaction);
        const QString upper = _sqls.toUpper();
        // This is a plain text search over the upper-cased script, so either phrase anywhere in
        // the text turns auto-commit off.
        if (upper.contains(QStringLiteral("COMMIT WORK;")) || upper.contains(QStringLiteral("COMMIT;")))
            runner->setAutoCommit(false); // the script commits by itself
        describeScriptSession(systemUserName, logLigado);
        // The whole script is read before anything runs: a command it cannot carry out refuses it.
        const std::vector<ScriptCommand> commands = parseScript(_sqls);
        // The transaction is opened before the first command, so every statement of the script is
        // inside it.
        if (usaTransaction)
            runner->startTransaction();
        const int failures = runner->run(commands,
                                         [this](const QString& message) { appendError(FErrorScriptExec, message); });
        if (usaTransaction && runner->inTransaction()) {
            // Any failed statement in a single-transaction run raises here. The catch below then
            // rolls back everything the script did.
            if (failures > 0)
                throw Exception(QStringLiteral("Erro script ") + QString::number(_nroScript));
            runner->commit();
        } else if (runner->inTransaction()) {
            // A script that turned auto-commit off and did not commit its last statements: their work
            // is kept, as when a script ends in the interactive tool.
            runner->commit();
        }
        // The runner goes first, as explained above, and only then does the connection return to
        // the full-string form used by the rest of the class.
        runner.reset();
        configuraCnx(CnxForm::FullString);
        return true;
    } catch (const Exception& e) {
        // The raising message is appended after the statement errors already gathered by run.
        appendError(FErrorScriptExec, e.message());
        if (runner && runner->inTransaction()) {
            try {
                runner->rollback();
            } catch (const Exception&) { // the attachment is gone, and the transaction with it
            }
        }
        return false;
    }
}

void TFDScripts::describeScriptSession(const QString& systemUserName, bool logLigado)
{
    // A fresh writer is asked for each entry, and a null writer means nothing is written. The user
    // name is logged only when it is not blank.
    if (m_auditWriters && !systemUserName.trimmed().isEmpty()) {
        try {
            auto writer = m_auditWriters(_FDConnection);
            if (writer) {
                writer->iniciaLog();
                writer->logNomeUsuarioVEXO(systemUserName);
            }
        } catch (const Exception&) { // the script runs even when its session cannot be described
        }
    }
    if (m_auditWriters && !logLigado) {
        try {
            if (auto writer = m_auditWriters(_FDConnection))
                writer->logDesligado();
        } catch (const Exception&) { // as above: the script runs all the same
        }
    }
}

QString TFDScripts::getListaProcessosConectados()
{
    QStringList lines = attachedPrograms();
    // attachedPrograms gives kMostAttachedPrograms + 1 entries when the last one is its "..."
    // marker. That marker is taken off so it can be added back without a trailing carriage return.
    const bool more = lines.size() > kMostAttachedPrograms; // the "..." after them
    if (more)
        lines.removeLast();
    QString result;
    for (const QString& line : std::as_const(lines))
        result += line + u'\r';
    // For 20 rows, the result is 20 lines, each ending in \r, and then "...".
    return more ? result + QStringLiteral("...") : result;
}

QStringList TFDScripts::attachedPrograms()
{
    // With true, a failed connection raises instead of returning an empty list.
    testCnx(true);
    const QString ip = QStringLiteral("TRIM(SUBSTRING(COALESCE(%1.MON$REMOTE_ADDRESS, '') FROM 1 FOR POSITION('/', "
                                      "(COALESCE(%1.MON$REMOTE_ADDRESS, '') || '/'))))");
    // The executable's name is put inside a LIKE pattern: quotedSql's quoted form has its first
    // and last characters cut off, leaving only the escaped content.
    const QString ownPrograms = QStringLiteral("((UPPER(A.MON$REMOTE_PROCESS) LIKE UPPER('%VEXO8.EXE%')) OR "
                                               "(UPPER(A.MON$REMOTE_PROCESS) LIKE UPPER('%BATCHRUNNER.EXE%')) OR "
                                               "(UPPER(A.MON$REMOTE_PROCESS) LIKE UPPER('%")
        + quotedSql(nomeExe()).mid(1).chopped(1) + QStringLiteral("%')))");
    // An attachment without a remote process never runs one of the suite's programs. The server's
    // own workers (cache writer, garbage collector) have neither an address nor a process: they are
    // not programs attached to the database, and would show as a blank line.
    _FDQuery.setSql(QStringLiteral("SELECT FIRST %1 DISTINCT ").arg(kMostAttachedPrograms) + ip.arg(QStringLiteral("A"))
                    + QStringLiteral(" AS IP, "
                                     "COALESCE(A.MON$REMOTE_PROCESS, '') AS PROCESSO FROM MON$ATTACHMENTS A "
                                     "WHERE A.MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
                                     "AND (A.MON$REMOTE_ADDRESS IS NOT NULL OR A.MON$REMOTE_PROCESS IS NOT NULL) AND (")
                    + ip.arg(QStringLiteral("A")) + QStringLiteral(" <> (SELECT ") + ip.arg(QStringLiteral("C"))
                    + QStringLiteral(" FROM MON$ATTACHMENTS C WHERE C.MON$ATTACHMENT_ID = CURRENT_CONNECTION) "
                                     "OR A.MON$REMOTE_PROCESS IS NULL OR NOT ")
                    + ownPrograms + QStringLiteral(") ORDER BY 2, 1"));
    QStringList lines;
    try {
        _FDQuery.open();
        for (_FDQuery.first(); !_FDQuery.eof(); _FDQuery.next())
            lines.append(QString(_FDQuery.fieldValue(QStringLiteral("IP")).toString().trimmed() + u' '
                                 + _FDQuery.fieldValue(QStringLiteral("PROCESSO")).toString().trimmed())
                             .trimmed());
        _FDQuery.close();
    } catch (const Exception&) {
        _FDQuery.close();
        throw;
    }
    // A full page of rows may mean there are more, so a "..." entry marks it.
    if (lines.size() == kMostAttachedPrograms)
        lines.append(QStringLiteral("..."));
    return lines;
}

// The ODS and page fields are cleared first, so a query that finds no row leaves them empty
// instead of stale.
QString TFDScripts::getVrsDB()
{
    TGetParams& g = _getParams;
    g.GetODS.clear();
    g.GetDescODS.clear();
    g.GetSiglaODS.clear();
    g.GetPageSize.clear();
    g.GetDescPageSize.clear();
    testCnx(true);
    // Column names of the first query; the second reads the table's own names (a server that
    // refuses the aliased query but answers the plain one still reports its structure).
    QString major = QStringLiteral("ODS_MAJOR"), minor = QStringLiteral("ODS_MINOR"),
            page = QStringLiteral("PAGE_SIZE");
    try {
        try {
            _FDQuery.setSql(QStringLiteral("SELECT I.MON$ODS_MAJOR AS ODS_MAJOR, I.MON$ODS_MINOR AS ODS_MINOR, "
                                           "I.MON$PAGE_SIZE AS PAGE_SIZE FROM MON$DATABASE I"));
            _FDQuery.open();
        } catch (const EDatabaseError&) {
            _FDQuery.close();
            try {
                // The fallback reads the table's own column names. When even that is refused,
                // fixed values are stored and returned without describeOds.
                _FDQuery.setSql(QStringLiteral("SELECT * FROM MON$DATABASE"));
                _FDQuery.open();
                major = QStringLiteral("MON$ODS_MAJOR");
                minor = QStringLiteral("MON$ODS_MINOR");
                page = QStringLiteral("MON$PAGE_SIZE");
            } catch (const EDatabaseError&) {
                _FDQuery.close();
                g.GetODS = QStringLiteral("10.1");
                g.GetDescODS = QStringLiteral("FireBird 1.5");
                g.GetSiglaODS = QStringLiteral("FB15");
                g.GetPageSize = QStringLiteral("4096");
                g.GetDescPageSize = QStringLiteral("Pag. ") + QStringLiteral("4096");
                return g.GetDescODS;
            }
        }
        // With no row, the fields stay as cleared above, and the empty description is returned.
        _FDQuery.first();
        if (!_FDQuery.eof()) {
            g.GetODS = _FDQuery.fieldValue(major).toString().trimmed() + u'.'
                + _FDQuery.fieldValue(minor).toString().trimmed();
            g.GetPageSize = _FDQuery.fieldValue(page).toString().trimmed();
            if (!g.GetPageSize.isEmpty())
                g.GetDescPageSize = QStringLiteral("Pag. ") + g.GetPageSize;
            describeOds(g.GetODS, g.GetDescODS, g.GetSiglaODS);
        }
        _FDQuery.close();
    } catch (const Exception&) {
        _FDQuery.close();
        throw;
    }
    return g.GetDescODS;
}

// describeServer gets g.GetODS, which is not cleared here. It holds whatever the last getVrsDB
// call left.
QString TFDScripts::getVrsFD()
{
    TGetParams& g = _getParams;
    g.GetFD.clear();
    g.GetDescFD.clear();
    g.GetSiglaFD.clear();
    g.GetVrsFBClientRequired.clear();
    ServiceManager manager(serviceManagerName(), _paramsConfig.User_Name.trimmed(), _paramsConfig.Password.trimmed());
    g.GetFD = manager.serverVersion();
    describeServer(g.GetFD, g.GetODS, g);
    return g.GetFD;
}

// Unlike getVrsFD, this attaches with the default admin credentials, not the configured user.
QString TFDScripts::getCaminhoFD()
{
    ServiceManager manager(serviceManagerName(), _paramsConfig.Default_User_Name.trimmed(),
                           _paramsConfig.Default_Password.trimmed());
    return manager.serverFolder();
}

TFDScripts::ServiceKind& TFDScripts::kind(Kind k)
{
    // Any kind other than Validate or Backup selects the restore record.
    return k == Kind::Validate ? m_validate : k == Kind::Backup ? m_backup : m_restore;
}

void TFDScripts::progress(Kind k, const QString& line)
{
    ServiceKind& s = kind(k);
    if (!s.target)
        return;
    // Both the configured user and the default admin name are masked. A line that comes out empty
    // is not passed on.
    const QString shown = maskedProgressLine(line, s.showUserNames, _paramsConfig.User_Name,
                                             _paramsConfig.Default_User_Name);
    if (!shown.isEmpty())
        s.target(shown);
}

void TFDScripts::serviceError(Kind k, const QString& message)
{
    appendError(*kind(k).errors, message);
}

// The target is set for this service only, so lines from an earlier call of the same kind go
// nowhere. Every exception is raised again, so a return always gives true.
bool TFDScripts::runService(Kind k, bool showUserNames, ProgressLines target, const std::function<void()>& service)
{
    ServiceKind& s = kind(k);
    s.showUserNames = showUserNames;
    s.target = std::move(target);
    try {
        service();
    } catch (const Exception& e) {
        serviceError(k, e.message());
        // Unlike a list kept by reference, the target is let go here too: the caller's list may
        // be gone before the next operation of the kind.
        s.target = nullptr;
        throw;
    }
    s.target = nullptr;
    return true;
}

void TFDScripts::runServiceRequest(Kind k, ServiceManager& manager, const ServiceRequest& request,
                                   const QString& attached)
{
    manager.start(request);
    // The start time bounds the window endServiceAttachment uses to find the service's own
    // attachment.
    const auto started = std::chrono::steady_clock::now();
    try {
        manager.readLines([&](const QString& line) { progress(k, line); },
                          [this] {
                              if (m_stop)
                                  m_stop->check();
                          });
    } catch (const EIBInterBaseError&) { // the service failed and has ended
        throw;
    } catch (...) {
        // Any other exception, such as a stop request raised in `each`, leaves the service
        // running. It is ended through its attachment only when a database name was given.
        if (!attached.isEmpty())
            endServiceAttachment(attached, std::chrono::steady_clock::now() - started);
        throw;
    }
}

// The server lets a service run on when its client goes; a backup or a sweep works through an
// attachment to the database of its own, which ends the service when it is ended. It is the one
// of this user without a client program that began when the service did.
void TFDScripts::endServiceAttachment(const QString& database, std::chrono::steady_clock::duration running)
{
    // The window runs from seconds+2 ago to max(seconds-5, 0) ago. For 30 s of running,
    // attachments begun between 32 s and 25 s ago match; for 3 s, between 5 s ago and now.
    const qint64 seconds = std::chrono::duration_cast<std::chrono::seconds>(running).count();
    try {
        TFDConnection ender;
        ender.params() = connectionTo(database);
        ender.open();
        fb::Params window;
        window.setValue(QStringLiteral("DESDE"), seconds + 2);
        window.setValue(QStringLiteral("ATE"), qMax<qint64>(seconds - 5, 0));
        ender.execute(
            QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
                           "AND MON$USER = CURRENT_USER AND MON$SYSTEM_FLAG = 0 "
                           "AND MON$REMOTE_PROCESS IS NULL "
                           "AND MON$TIMESTAMP BETWEEN DATEADD(SECOND, -CAST(:DESDE AS INTEGER), "
                           "CURRENT_TIMESTAMP) AND DATEADD(SECOND, -CAST(:ATE AS INTEGER), CURRENT_TIMESTAMP)"),
            window);
    } catch (const Exception&) { // the server stops answering, or the service ended meanwhile
    }
}

// The check opens the restored database and reads its shutdown mode. A failed open or read, or any
// mode other than 0, raises the "restore did not finish" error, with the server's message after it
// when there is one.
void TFDScripts::checkRestored(const QString& database)
{
    const QString unfinished = QStringLiteral("A restauração não terminou: o servidor deixou a base de dados %1 "
                                              "fora de uso; o backup está incompleto ou danificado.")
                                   .arg(database);
    TFDConnection restored;
    restored.params() = connectionTo(database);
    QVariant mode;
    try {
        restored.open();
        TFDQuery query;
        query.setConnection(&restored);
        query.setSql(QStringLiteral("SELECT MON$SHUTDOWN_MODE AS MODO FROM MON$DATABASE"));
        query.open();
        mode = query.fieldValue(QStringLiteral("MODO"));
        query.close();
    } catch (const Exception& e) {
        throw EIBInterBaseError(unfinished + u'\r' + e.message(), 0);
    }
    if (mode.toInt() != 0)
        throw EIBInterBaseError(unfinished, 0);
}

bool TFDScripts::execSweep(bool showUserNameMsgProgress, ProgressLines vMemoLines)
{
    FErrorValidateExec.clear();
    return runService(Kind::Validate, showUserNameMsgProgress, std::move(vMemoLines), [&] {
        ServiceManager manager(serviceManagerName(), _paramsConfig.User_Name.trimmed(),
                               _paramsConfig.Password.trimmed());
        // A repair request with only the sweep option set. The database is passed as `attached` so
        // that a stop ends the sweep's attachment.
        ServiceRequest request(isc_action_svc_repair);
        request.text(isc_spb_dbname, m_location.database).number(isc_spb_options, isc_spb_rpr_sweep_db);
        runServiceRequest(Kind::Validate, manager, request, m_location.database);
    });
}

bool TFDScripts::execAnalyze(bool showUserNameMsgProgress, ProgressLines vMemoLines)
{
    FErrorValidateExec.clear();
    return runService(Kind::Validate, showUserNameMsgProgress, std::move(vMemoLines), [&] {
        // This is plain SQL on the class's connection, not a service, which is why it opens
        // _FDConnection itself when needed.
        if (!_FDConnection.connected())
            _FDConnection.open();
        TFDQuery indices;
        indices.setConnection(&_FDConnection);
        indices.setFetchAll(true);
        // Only indices of tables whose names do not start with RDB$ are listed. The names are
        // gathered and the query closed before any statement runs on the same connection.
        indices.setSql(QStringLiteral("SELECT TRIM(RDB$INDEX_NAME) AS NOME FROM RDB$INDICES "
                                      "WHERE RDB$RELATION_NAME NOT STARTING WITH 'RDB$' ORDER BY RDB$INDEX_NAME"));
        indices.open();
        QStringList names;
        for (indices.first(); !indices.eof(); indices.next())
            names.append(indices.fieldValue(QStringLiteral("NOME")).toString());
        indices.close();
        for (const QString& name : names) {
            if (m_stop)
                m_stop->check();
            QString quoted = name;
            // Double quotes are doubled inside the quoted identifier; for example, a"b becomes
            // "a""b".
            quoted.replace(u'"', QStringLiteral("\"\""));
            const QString sql = QStringLiteral("SET STATISTICS INDEX \"") + quoted + u'"';
            _FDConnection.execute(sql);
            // The progress line is the statement itself, masked like service output.
            progress(Kind::Validate, sql);
        }
    });
}

bool TFDScripts::execBackup(const QString& pathBackupFile, bool showUserNameMsgProgress, ProgressLines vMemoLines)
{
    FErrorBackupExec.clear();
    const QString path = pathBackupFile.trimmed();
    // An empty path gives false after the error text is cleared and before any attach.
    if (path.isEmpty())
        return false;
    return runService(Kind::Backup, showUserNameMsgProgress, std::move(vMemoLines), [&] {
        ServiceManager manager(serviceManagerName(), _paramsConfig.User_Name.trimmed(),
                               _paramsConfig.Password.trimmed());
        ServiceRequest request(isc_action_svc_backup);
        request.text(isc_spb_dbname, m_location.database).text(isc_spb_bkp_file, path).flag(isc_spb_verbose);
        runServiceRequest(Kind::Backup, manager, request, m_location.database);
    });
}

bool TFDScripts::execRestore(const QString& pathBackupFile, bool showUserNameMsgProgress, ProgressLines vMemoLines)
{
    return restoreInto(pathBackupFile, m_location.database, ExistingDatabase::Replace, showUserNameMsgProgress,
                       std::move(vMemoLines));
}

bool TFDScripts::restoreInto(const QString& pathBackupFile, const QString& database, ExistingDatabase existing,
                             bool showUserNameMsgProgress, ProgressLines vMemoLines)
{
    FErrorRestoreExec.clear();
    const QString path = pathBackupFile.trimmed();
    if (path.isEmpty())
        return false;
    return runService(Kind::Restore, showUserNameMsgProgress, std::move(vMemoLines), [&] {
        {
            ServiceManager manager(serviceManagerName(), _paramsConfig.User_Name.trimmed(),
                                   _paramsConfig.Password.trimmed());
            ServiceRequest request(isc_action_svc_restore);
            // Replace overwrites an existing database, while create lets the server refuse one
            // that exists. The space option is sent in both cases.
            const int replace = existing == ExistingDatabase::Replace ? isc_spb_res_replace : isc_spb_res_create;
            request.text(isc_spb_bkp_file, path)
                .text(isc_spb_dbname, database)
                .number(isc_spb_options, replace | isc_spb_res_use_all_space)
                .flag(isc_spb_verbose);
            if (m_restorePageSize > 0) // page size 0 is the backup's own, which is what the server does without one
                request.number(isc_spb_res_page_size, m_restorePageSize);
            try {
                // No database name is passed, so a stop during restore does not end any
                // attachment.
                runServiceRequest(Kind::Restore, manager, request);
            } catch (const EIBInterBaseError& e) {
                // On some cut backups the server ends the service's connection instead of saying why;
                // what it left says more than the lost connection.
                if (!statusCodesSayConnectionLost({e.errorCode()}))
                    throw;
                checkRestored(database);
                throw;
            }
        }
        // The inner block has already detached the service manager by this point, so the check
        // opens the database with no service attachment left.
        checkRestored(database);
    });
}

bool TFDScripts::verifFD_addUsrDB()
{
    const QString admin = _paramsConfig.Default_User_Name.trimmed();
    const QString adminPassword = _paramsConfig.Default_Password.trimmed();
    QStringList users;
    {
        // The listing attaches with the admin credentials. Its manager is scoped so that it
        // detaches before the second one attaches.
        ServiceManager manager(serviceManagerName(), admin, adminPassword);
        manager.start(ServiceRequest(isc_action_svc_display_user));
        users = manager.userNames();
    }
    // An empty list gives false, with no user added.
    if (users.isEmpty())
        return false;
    // The match is case-sensitive, so a name differing only in case is added as a new user.
    if (users.contains(_paramsConfig.User_Name, Qt::CaseSensitive))
        return true;
    ServiceManager manager(serviceManagerName(), admin, adminPassword);
    ServiceRequest request(isc_action_svc_add_user);
    request.text(isc_spb_sec_username, _paramsConfig.User_Name)
        .text(isc_spb_sec_password, _paramsConfig.Password)
        .text(isc_spb_sec_firstname, QString())
        .text(isc_spb_sec_middlename, QString())
        .text(isc_spb_sec_lastname, QString());
    // Reading to the end waits for the add to finish, and a failed add raises from here.
    manager.start(request);
    manager.readLines([](const QString&) {});
    return true;
}

} // namespace auditra::dbtools
