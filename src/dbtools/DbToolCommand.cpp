/*
 * Runs one maintenance command against a database from the command line and turns its result into
 * an exit status. The arguments are parsed, then checked by readOptions against the command table;
 * a refusal ends the run with a usage error. runCommand then sets up a toolbox from the options
 * and the deployment settings, and dispatches on the command's name to a helper. Files for backup
 * and restore are resolved on the server's terms, and the local ones are checked first. Failures
 * surface as exceptions; runDbToolCommand sorts usage errors from command failures and reports a
 * stop request in place of the error it caused.
 */
#include "dbtools/DbToolCommand.h"

#include "config/DeploySettings.h"
#include "config/HostContext.h"
#include "config/Locations.h"
#include "config/VexoIni.h"
#include "core/CommandLine.h"
#include "core/MessageService.h"
#include "core/VisibleText.h"
#include "core/Win1252.h"
#include "dbtools/RestoreBeside.h"
#include "dbtools/ScriptParser.h"
#include "dbtools/TFDScripts.h"
#include "platform/RegularFile.h"
#include "platform/StandardOutput.h"
#include "platform/SystemErrorText.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <variant>

namespace auditra::dbtools {
namespace {

// Done and Failed are the statuses this file returns itself; usage errors get theirs from
// usageError.
enum Status { Done = 0, Failed = 1 };

// A failure of the command whose message is all there is to say.
class ECommandFailure : public Exception {
public:
    using Exception::Exception;
};
// A request the command refuses before it starts (exit status 2).
class EUsage : public Exception {
public:
    using Exception::Exception;
};

// Text from the server or the database (versions, processes, progress, folders) on standard
// output, with its control characters made visible.
void printLine(const QString& line)
{
    printLineNow(visibleText(line));
}

// One row of the table of commands that readOptions checks a command line against.
struct CommandSpec {
    const char* name;
    int arguments;              // positional arguments after the command's name
    // An option listed here is refused with every other command; options in no list, such as
    // --database or --show-names, go with any command.
    QStringList allowedOptions; // options that only make sense with this command
};

const QList<CommandSpec>& commands()
{
    static const QList<CommandSpec> list = {
        {"versions", 0, {}},
        {"processes", 0, {}},
        {"script",
         1,
         {QStringLiteral("transaction"), QStringLiteral("no-log"), QStringLiteral("log-user"),
          QStringLiteral("number")}},
        {"sweep", 0, {}},
        {"stats", 0, {}},
        {"backup", 1, {}},
        {"restore", 1, {QStringLiteral("page-size"), QStringLiteral("replace")}},
        {"ensure-user", 0, {}},
        {"server-folder", 0, {}},
    };
    return list;
}

// The database of the exercise year that VEXO.INI names, as the viewer finds it.
QString suiteDatabase()
{
    // The ini file is found through camIniSistema, and the database folder through caminhoBase.
    const VexoIni ini(camIniSistema(QStringLiteral("VEXO.INI")) + QStringLiteral("Vexo.ini"));
    // When the file has no year entry, the fixed default year is used, so a fresh install still
    // names a database.
    const QString ano = ini.readString(QStringLiteral("VEXO"), QStringLiteral("ano"), QStringLiteral("2015"));
    // The name is joined from a fixed prefix, the year and the extension.
    return caminhoBase(QStringLiteral("B")) + QStringLiteral("VEXO") + ano + QStringLiteral(".FDB");
}

// A script file: a regular file of at most kMaxScriptSize bytes, UTF-8 when it reads as such,
// else the suite's Windows-1252.
QString readScript(const QString& path)
{
    // kMaxScriptSize caps the read, so an oversize file becomes an error instead of filling
    // memory.
    const RegularFileRead read = readRegularFile(path, kMaxScriptSize);
    switch (read.outcome) {
    case RegularFileRead::Outcome::Read:
        break;
    case RegularFileRead::Outcome::Unreadable:
        throw ECommandFailure(
            QStringLiteral("Não foi possível ler o script %1: %2.").arg(path, systemErrorText(read.errnum)));
    case RegularFileRead::Outcome::NotRegular:
        throw ECommandFailure(QStringLiteral("O script %1 não é um arquivo comum e não será lido.").arg(path));
    case RegularFileRead::Outcome::TooLarge:
        throw ECommandFailure(QStringLiteral("O script %1 tem mais de %2 MiB e não será lido.")
                                  .arg(path)
                                  .arg(kMaxScriptSize / (qint64{1024} * 1024)));
    }
    // Bytes that are not valid UTF-8 set the decoder's error flag, and the whole file is then read
    // again as Windows-1252; a pure ASCII file reads the same either way.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(read.bytes);
    return utf8.hasError() ? win1252::decode(read.bytes) : text;
}

// In one transaction that a failure takes back whole, a script's own COMMIT or ROLLBACK would keep
// or drop part of it, and SET AUTODDL ON would commit its definitions at once.
void refuseOwnTransactionCommands(const QString& script)
{
    using Kind = ScriptCommand::Kind;
    // Each command is checked with the line it starts on, so the refusal can point at it.
    for (const ScriptCommand& command : parseScript(script)) {
        const bool ownEnd = command.kind == Kind::Commit || command.kind == Kind::CommitRetain
            || command.kind == Kind::Rollback || command.kind == Kind::RollbackRetain;
        // Only SET AUTODDL ON is refused; turning it off leaves the definitions in the one
        // transaction.
        if (ownEnd || (command.kind == Kind::SetAutoDdl && command.on))
            throw EUsage(QStringLiteral("Com --transaction o script roda numa só transação, desfeita por inteiro se "
                                        "algo falhar; o comando da linha %1 gravaria ou desfaria parte dele. Tire-o "
                                        "ou rode o script sem --transaction.")
                             .arg(command.line));
    }
}

// A path the server reads or writes: absolute on the server's own terms (a Windows server's
// "C:\..." or "\\host\..." included).
bool isAbsoluteOnServer(const QString& path)
{
    // A drive letter with either slash, such as "c:/x.fbk" or "C:\x.fbk", counts, as does a UNC
    // name starting with two backslashes; "backups\x.fbk" does not.
    static const QRegularExpression windowsAbsolute(QStringLiteral("^([A-Za-z]:[\\\\/]|\\\\\\\\)"));
    // A Unix server's absolute paths start with '/'.
    return path.startsWith(u'/') || windowsAbsolute.match(path).hasMatch();
}

// The backup file as the server must be told it. On this machine a relative name means the
// caller's folder; another machine's server cannot know that folder.
QString serverFile(const QString& argument, bool serverIsHere)
{
    // Leading and trailing blanks are dropped before the path is judged or handed on.
    QString path = argument.trimmed();
    if (isAbsoluteOnServer(path))
        return path;
    if (serverIsHere)
        return QFileInfo(path).absoluteFilePath();
    // A usage error rather than a failure: the request is refused before the server is asked
    // anything, so the status is 2.
    throw EUsage(QStringLiteral("O servidor está em outra máquina e não conhece a pasta de onde o comando foi "
                                "chamado: informe o caminho completo de %1 na máquina do servidor.")
                     .arg(path));
}

// On this machine the files can be looked at first: a backup is never written into a FIFO or a
// device (the server would wait on it forever), and a restore reads a regular file.
void checkLocalFile(const QString& path, bool mustExist)
{
    const QFileInfo file(path);
    // A missing file is accepted for a backup, which the server creates, but not for a restore,
    // which must read it.
    if (!file.exists()) {
        if (mustExist)
            throw ECommandFailure(QStringLiteral("O arquivo de backup %1 não existe.").arg(path));
        return;
    }
    // An existing directory, FIFO or device is refused for both.
    if (!file.isFile())
        throw ECommandFailure(QStringLiteral("%1 não é um arquivo comum.").arg(path));
}

// The command line after readOptions has checked it: the command's name, its one positional
// argument if it takes one, and the parsed --number.
struct Options {
    QString command;
    QString argument;
    bool showNames = false;
    int number = 0;
};

// The toolbox pointed at the database the command line or VEXO.INI names, with the deployment's
// passwords.
void configureTools(TFDScripts& tools, const QCommandLineParser& parser)
{
    const DeploySettings settings = DeploySettings::instance();
    TParamsConfig& p = tools._paramsConfig;
    // --database overrides the ini file's database, and either text goes through
    // locationFromConnectionString, so "host:path" gets the default port.
    p.Server_Port_Database = locationFromConnectionString(
        parser.isSet(QStringLiteral("database")) ? parser.value(QStringLiteral("database")) : suiteDatabase());
    // The user comes from the option's default unless --user is given.
    p.User_Name = parser.value(QStringLiteral("user"));
    p.Password = settings.dbPassword();
    p.Default_Password = settings.adminPassword();
    // The page size is read whatever the command, from its default of 8192 unless given; a text
    // that is not a number is reported as a usage error by runDbToolCommand.
    p.PageSize = parser.value(QStringLiteral("page-size"));
    // The toolbox takes these settings only here, so every field is set before this call.
    tools.setParamsConfig();
}

void printVersions(TFDScripts& tools)
{
    // Both calls are made before anything is printed, and the lines print the values they leave in
    // _getParams.
    tools.getVrsDB();
    tools.getVrsFD();
    const TGetParams& g = tools._getParams;
    printLine(QStringLiteral("server_version: ") + g.GetFD);
    printLine(QStringLiteral("server_description: ") + g.GetDescFD);
    printLine(QStringLiteral("server_code: ") + g.GetSiglaFD);
    printLine(QStringLiteral("ods_description: ") + g.GetDescODS);
    printLine(QStringLiteral("ods_code: ") + g.GetSiglaODS);
    printLine(QStringLiteral("page_size: ") + g.GetPageSize);
}

void runScript(TFDScripts& tools, const QCommandLineParser& parser, const Options& o, StopRequest* stop)
{
    const QString script = readScript(o.argument);
    // Only with --transaction is the script checked for commands that end a transaction of their
    // own.
    const bool transaction = parser.isSet(QStringLiteral("transaction"));
    if (transaction)
        refuseOwnTransactionCommands(script);
    // Logging is on unless --no-log is given; --number and --log-user only label the run and its
    // audit trail.
    const bool ok = tools.execScripts(script, o.number, transaction, !parser.isSet(QStringLiteral("no-log")),
                                      parser.value(QStringLiteral("log-user")));
    // The stop request is checked after the script returns, before its result is judged.
    if (stop)
        stop->check();
    // Outside a transaction the script goes on past a failing statement; it still failed.
    if (!ok || !tools.pErrorScriptExec().isEmpty())
        throw ECommandFailure(tools.pErrorScriptExec());
}

// The sweep or the index statistics.
void runMaintenance(TFDScripts& tools, const Options& o)
{
    // Each progress line is printed as it comes, with control characters made visible.
    const ProgressLines progress = printLine;
    try {
        // readOptions lets only sweep and stats reach this function, so anything but sweep means
        // stats.
        if (o.command == QStringLiteral("sweep"))
            tools.execSweep(o.showNames, progress);
        else
            tools.execAnalyze(o.showNames, progress);
    } catch (const EDatabaseError&) {
        // The database error is replaced by the text the toolbox recorded for the run, which then
        // becomes the command's failure message.
        throw ECommandFailure(tools.pErrorValidateExec());
    }
}

void runBackup(TFDScripts& tools, const Options& o, bool serverIsHere)
{
    // A relative name is resolved here or refused before any work starts.
    const QString file = serverFile(o.argument, serverIsHere);
    // A remote server's files cannot be inspected from this machine, so only a local file is
    // checked.
    if (serverIsHere)
        checkLocalFile(file, false);
    try {
        tools.execBackup(file, o.showNames, printLine);
    } catch (const EDatabaseError&) {
        // The toolbox's recorded backup error takes the place of the exception's text.
        throw ECommandFailure(tools.pErrorBackupExec());
    }
}

void runRestore(TFDScripts& tools, const QCommandLineParser& parser, const Options& o, bool serverIsHere)
{
    const ProgressLines progress = printLine;
    const QString file = serverFile(o.argument, serverIsHere);
    const bool replace = parser.isSet(QStringLiteral("replace"));
    if (serverIsHere) {
        checkLocalFile(file, true);
        // With a local server, RestoreBeside receives --replace and handles the existing database
        // itself.
        RestoreBeside(tools).run(file, replace, o.showNames, progress);
    } else if (replace) {
        // With a remote server, --replace is refused; the message suggests a new location built
        // from the current one, so server "srv", port "3050" and database "/data/BASE.FDB" give
        // "srv/3050:/data/NOVO.FDB".
        throw EUsage(
            QStringLiteral("--replace só é aceito com o servidor nesta máquina: o servidor %1 apagaria a base de "
                           "dados antes de ler o backup. Restaure com outro nome (--database %1/%2:%3 com um nome "
                           "novo), confira a base restaurada e então troque os arquivos no servidor.")
                .arg(tools.location().server, tools.location().port,
                     QFileInfo(tools.pDatabase()).path() + QStringLiteral("/NOVO.FDB")));
    } else {
        try {
            // Without --replace, the restore goes into the configured database and is refused if
            // that database already exists.
            tools.restoreInto(file, tools.pDatabase(), TFDScripts::ExistingDatabase::Refuse, o.showNames, progress);
        } catch (const EDatabaseError&) {
            throw ECommandFailure(tools.pErrorRestoreExec());
        }
    }
}

int runCommand(const QCommandLineParser& parser, const Options& o, const ScriptAuditWriters& auditWriters,
               StopRequest* stop)
{
    // The toolbox reads the deployment settings as it is made.
    if (parser.isSet(QStringLiteral("config-dir")))
        useConfigFolder(parser.value(QStringLiteral("config-dir")));
    TFDScripts tools;
    tools.setAuditWriters(auditWriters);
    tools.setStopRequest(stop);
    configureTools(tools, parser);
    // The locality of the server is decided once here, then passed to the file helpers.
    const bool serverIsHere = isLocalServer(tools.location().server);
    const QString& name = o.command;

    // readOptions has already accepted the name, so one branch matches; the chain has no else for
    // other names.
    if (name == QStringLiteral("versions")) {
        printVersions(tools);
    } else if (name == QStringLiteral("processes")) {
        // Each line from attachedPrograms is printed as it comes, so the list stops where the
        // toolbox stops it.
        for (const QString& line : tools.attachedPrograms())
            printLine(line);
    } else if (name == QStringLiteral("script")) {
        runScript(tools, parser, o, stop);
    } else if (name == QStringLiteral("sweep") || name == QStringLiteral("stats")) {
        runMaintenance(tools, o);
    } else if (name == QStringLiteral("backup")) {
        runBackup(tools, o, serverIsHere);
    } else if (name == QStringLiteral("restore")) {
        runRestore(tools, parser, o, serverIsHere);
    } else if (name == QStringLiteral("ensure-user")) {
        // A false return means the server gave no list of users, and the command fails.
        if (!tools.verifFD_addUsrDB())
            throw ECommandFailure(QStringLiteral("O servidor não informou a lista de usuários."));
    } else if (name == QStringLiteral("server-folder")) {
        printLine(tools.getCaminhoFD());
    }
    // A command that does not throw ends with status 0.
    return Done;
}

// The tool's help text and options.
void describeCommandLine(QCommandLineParser& parser)
{
    // The help text repeats the limits the code keeps: the 64 MiB cap on scripts, and the rules
    // that serverFile and runRestore apply to backup files.
    parser.setApplicationDescription(QStringLiteral(
        "The Firebird maintenance toolbox for the suite's database.\n\n"
        "Commands:\n"
        "  versions         the server's and the database's versions\n"
        "  processes        the other programs attached to the database (20 at most, then \"...\")\n"
        "  script FILE      runs an SQL script (a regular file of at most 64 MiB, UTF-8 or Windows-1252)\n"
        "  sweep            garbage collection of the database\n"
        "  stats            recomputes the selectivity of every index of the suite's tables\n"
        "  backup FILE      backs the database up into FILE\n"
        "  restore FILE     restores FILE into the database; an existing one only with --replace\n"
        "  ensure-user      creates the database user on the server if missing\n"
        "  server-folder    the server's installation folder\n\n"
        "FILE of backup and restore is read and written by the server: with a server on this machine a\n"
        "relative name is taken from the current folder; with another machine's server give its path\n"
        "there. A restore on this machine restores beside the database and replaces it only once the\n"
        "restore is complete and nobody uses it; with another machine's server it restores only under\n"
        "a name that does not exist yet.\n"
        "Exit status: 0 done, 1 failure, 2 usage error; SIGTERM or SIGINT stop the command (the server\n"
        "is asked to stop a backup or a sweep) with status 128 + the signal's number."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("what to do"));
    // Options with a default, --user, --number and --page-size, always have a value, so code that
    // reads them never sees an empty text.
    parser.addOptions({
        {QStringLiteral("config-dir"), QStringLiteral("folder of VEXO.INI and deploy.ini"), QStringLiteral("dir")},
        {QStringLiteral("database"),
         QStringLiteral("the database as host:path, host/port:path or a path, instead of VEXO.INI's"),
         QStringLiteral("location")},
        {QStringLiteral("user"),
         QStringLiteral("database user (default QMTVEXO8; its password is deploy.ini's db_password)"),
         QStringLiteral("name"), QStringLiteral("QMTVEXO8")},
        {QStringLiteral("show-names"), QStringLiteral("show user names in progress lines")},
        {QStringLiteral("transaction"),
         QStringLiteral("script: run it in one transaction, definitions included, rolled back whole on any error "
                        "(a script with COMMIT, ROLLBACK or SET AUTODDL ON is refused)")},
        {QStringLiteral("no-log"), QStringLiteral("script: the database's triggers do not audit its changes")},
        {QStringLiteral("log-user"), QStringLiteral("script: the suite user the audit trail names"),
         QStringLiteral("name")},
        {QStringLiteral("number"), QStringLiteral("script: its number in error texts"), QStringLiteral("n"),
         QStringLiteral("0")},
        {QStringLiteral("page-size"), QStringLiteral("restore: page size of the restored database (0: the backup's)"),
         QStringLiteral("n"), QStringLiteral("8192")},
        {QStringLiteral("replace"), QStringLiteral("restore: replace an existing database (server on this machine)")},
    });
}

// The command and its options as the command line gives them, or why they are refused.
using Refusal = QString;
std::variant<Options, Refusal> readOptions(const QCommandLineParser& parser)
{
    // Every check below returns a refusal at the first failure, so only one reason is reported.
    const QStringList positional = parser.positionalArguments();
    Options o;
    o.command = positional.value(0);
    const CommandSpec* command = nullptr;
    // Names are compared with case, so "Backup" is an unknown command.
    for (const CommandSpec& c : commands())
        if (o.command == QLatin1StringView(c.name))
            command = &c;
    if (!command)
        return Refusal(o.command.isEmpty() ? QStringLiteral("Nenhum comando foi dado; veja --help.")
                                           : QStringLiteral("Comando desconhecido: ") + o.command);
    // The count includes the command itself, so restore with "a.fbk" gives two positionals; a
    // missing file or an extra argument is refused.
    if (positional.size() != command->arguments + 1)
        return Refusal(
            QStringLiteral("%1 recebe %2 argumento(s); veja --help.").arg(o.command).arg(command->arguments));
    // Any option that some other command lists as its own is refused, for example --replace given
    // to backup.
    for (const CommandSpec& c : commands())
        for (const QString& option : c.allowedOptions)
            if (&c != command && parser.isSet(option))
                return Refusal(QStringLiteral("--%1 é só do comando %2.").arg(option, QLatin1StringView(c.name)));
    // --config-dir picks the ini file that names the database, and --database bypasses that file,
    // so the two together are refused.
    if (parser.isSet(QStringLiteral("config-dir")) && parser.isSet(QStringLiteral("database")))
        return Refusal(QStringLiteral("--config-dir e --database não andam juntos."));
    bool numberOk = false;
    // --number defaults to "0", so this fails only on a given text such as "x" or "3.5".
    o.number = parser.value(QStringLiteral("number")).toInt(&numberOk);
    if (!numberOk)
        return Refusal(QStringLiteral("--number pede um número inteiro."));
    o.argument = positional.value(1);
    // An argument of blanks only counts as missing.
    if (command->arguments > 0 && o.argument.trimmed().isEmpty())
        return Refusal(QStringLiteral("%1 precisa de um arquivo.").arg(o.command));
    o.showNames = parser.isSet(QStringLiteral("show-names"));

    return o;
}

} // namespace

// Turns "host:path" into "host/3050:path". The host part must be two or more characters with no
// slash, colon or backslash, so "C:\db.fdb" keeps its drive letter, and "srv/3051:db" keeps its
// port. Example: "srv:D:\db.fdb" gives host "srv" and path "D:\db.fdb", so "srv/3050:D:\db.fdb".
QString locationFromConnectionString(const QString& connection)
{
    static const QRegularExpression hostAndPath(QStringLiteral("^([^/:\\\\]{2,}):(.+)$"));
    const QRegularExpressionMatch m = hostAndPath.match(connection.trimmed());
    // Text that does not match is returned untrimmed, as given.
    if (!m.hasMatch())
        return connection;
    return m.captured(1) + QStringLiteral("/3050:") + m.captured(2);
}

int runDbToolCommand(const QStringList& arguments, const ScriptAuditWriters& auditWriters, StopRequest* stop)
{
    QCommandLineParser parser;
    describeCommandLine(parser);
    // A status from parseCommandLine ends the run before any option is checked.
    if (const std::optional<int> status = parseCommandLine(parser, arguments))
        return *status;
    const std::variant<Options, Refusal> options = readOptions(parser);
    if (const auto* refusal = std::get_if<Refusal>(&options))
        return usageError(*refusal);

    try {
        return runCommand(parser, std::get<Options>(options), auditWriters, stop);
    } catch (const EUsage& e) {
        return usageError(e.message());
    } catch (const EConvertError& e) { // a page size that is not a number
        return usageError(e.message());
    } catch (const Exception& e) {
        // Whatever failed once the stop was asked for failed because of it.
        printToStandardError(stop && stop->requested() ? EStopRequested().message() : e.message());
        return Failed;
    }
}

} // namespace auditra::dbtools
