#include "dbtools/DbToolCommand.h"

#include "config/DeploySettings.h"
#include "config/HostContext.h"
#include "config/Locations.h"
#include "config/VexoIni.h"
#include "core/Win1252.h"
#include "dbtools/TFDScripts.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <cstdio>

namespace auditra::dbtools {
namespace {

enum Status { Done = 0, Failed = 1, Usage = 2 };

void printTo(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream); // progress lines are read as they come
}
void printLine(const QString& line)
{
    printTo(stdout, line + u'\n');
}
// Error texts: lines separated by carriage returns, one line each on standard error.
void printErrors(const QString& text)
{
    for (const QString& line : text.split(u'\r', Qt::SkipEmptyParts))
        printTo(stderr, line + u'\n');
}

struct CommandSpec {
    const char* name;
    int arguments;              // positional arguments after the command's name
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
        {"restore", 1, {QStringLiteral("page-size")}},
        {"ensure-user", 0, {}},
        {"server-folder", 0, {}},
    };
    return list;
}

// The database of the exercise year that VEXO.INI names, as the viewer finds it.
QString suiteDatabase()
{
    const VexoIni ini(camIniSistema(QStringLiteral("VEXO.INI")) + QStringLiteral("Vexo.ini"));
    const QString ano = ini.readString(QStringLiteral("VEXO"), QStringLiteral("ano"), QStringLiteral("2015"));
    return locationFromConnectionString(caminhoBase(QStringLiteral("B")) + QStringLiteral("VEXO") + ano
                                        + QStringLiteral(".FDB"));
}

// A script file: UTF-8 when it reads as such, else the suite's Windows-1252.
QString readScript(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Não foi possível ler o script ") + path + QStringLiteral(": ")
                        + file.errorString());
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    return utf8.hasError() ? win1252::decode(bytes) : text;
}

int service(bool ok, const QString& errors)
{
    if (!ok) {
        printErrors(errors);
        return Failed;
    }
    return Done;
}

} // namespace

QString locationFromConnectionString(const QString& connection)
{
    static const QRegularExpression hostAndPath(QStringLiteral("^([^/:\\\\]{2,}):(.+)$"));
    const QRegularExpressionMatch m = hostAndPath.match(connection.trimmed());
    if (!m.hasMatch())
        return connection;
    return m.captured(1) + QStringLiteral("/3050:") + m.captured(2);
}

int runDbToolCommand(const QStringList& arguments, const ScriptAuditWriters& auditWriters)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("The Firebird maintenance toolbox for the suite's database.\n\nCommands: versions, processes, "
                       "script FILE, sweep, stats, backup FILE, restore FILE, ensure-user, server-folder."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("what to do"));
    parser.addOptions({
        {QStringLiteral("config-dir"), QStringLiteral("folder of VEXO.INI and deploy.ini"), QStringLiteral("dir")},
        {QStringLiteral("database"),
         QStringLiteral("the database as server/port:path or a path, instead of VEXO.INI's"),
         QStringLiteral("location")},
        {QStringLiteral("user"),
         QStringLiteral("database user (default QMTVEXO8; its password is deploy.ini's db_password)"),
         QStringLiteral("name"), QStringLiteral("QMTVEXO8")},
        {QStringLiteral("show-names"), QStringLiteral("show user names in progress lines")},
        {QStringLiteral("transaction"), QStringLiteral("script: run it in one transaction, rolled back on any error")},
        {QStringLiteral("no-log"), QStringLiteral("script: the database's triggers do not audit its changes")},
        {QStringLiteral("log-user"), QStringLiteral("script: the suite user the audit trail names"),
         QStringLiteral("name")},
        {QStringLiteral("number"), QStringLiteral("script: its number in error texts"), QStringLiteral("n"),
         QStringLiteral("0")},
        {QStringLiteral("page-size"), QStringLiteral("restore: page size of the restored database (0: the backup's)"),
         QStringLiteral("n"), QStringLiteral("8192")},
    });
    if (!parser.parse(arguments)) {
        printTo(stderr, parser.errorText() + u'\n');
        return Usage;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        printTo(stdout, parser.helpText());
        return Done;
    }
    const QStringList positional = parser.positionalArguments();
    const QString name = positional.value(0);
    const CommandSpec* command = nullptr;
    for (const CommandSpec& c : commands())
        if (name == QLatin1StringView(c.name))
            command = &c;
    if (!command) {
        printTo(stderr,
                name.isEmpty() ? QStringLiteral("No command given; see --help.\n")
                               : QStringLiteral("Unknown command: ") + name + u'\n');
        return Usage;
    }
    if (positional.size() != command->arguments + 1) {
        printTo(stderr, QStringLiteral("%1 takes %2 argument(s); see --help.\n").arg(name).arg(command->arguments));
        return Usage;
    }
    for (const CommandSpec& c : commands())
        for (const QString& option : c.allowedOptions)
            if (&c != command && parser.isSet(option)) {
                printTo(stderr, QStringLiteral("--%1 is for %2 only.\n").arg(option, QLatin1StringView(c.name)));
                return Usage;
            }
    if (parser.isSet(QStringLiteral("config-dir")) && parser.isSet(QStringLiteral("database"))) {
        printTo(stderr, QStringLiteral("--config-dir and --database exclude each other.\n"));
        return Usage;
    }
    bool numberOk = false;
    const int number = parser.value(QStringLiteral("number")).toInt(&numberOk);
    if (!numberOk) {
        printTo(stderr, QStringLiteral("--number needs a whole number.\n"));
        return Usage;
    }
    const QString argument = positional.value(1);
    const bool showNames = parser.isSet(QStringLiteral("show-names"));

    try {
        if (parser.isSet(QStringLiteral("config-dir")))
            useConfigFolder(parser.value(QStringLiteral("config-dir")));
        const DeploySettings settings = DeploySettings::instance();
        TFDScripts tools;
        tools.setAuditWriters(auditWriters);
        TParamsConfig& p = tools._paramsConfig;
        p.Server_Port_Database = parser.isSet(QStringLiteral("database")) ? parser.value(QStringLiteral("database"))
                                                                          : suiteDatabase();
        p.User_Name = parser.value(QStringLiteral("user"));
        p.Password = settings.dbPassword();
        p.Default_Password = settings.adminPassword();
        p.PageSize = parser.value(QStringLiteral("page-size"));
        tools.setParamsConfig();
        const ProgressLines progress = printLine;

        if (name == QStringLiteral("versions")) {
            tools.getVrsDB();
            tools.getVrsFD();
            const TGetParams& g = tools._getParams;
            printLine(QStringLiteral("server_version: ") + g.GetFD);
            printLine(QStringLiteral("server_description: ") + g.GetDescFD);
            printLine(QStringLiteral("server_code: ") + g.GetSiglaFD);
            printLine(QStringLiteral("ods_description: ") + g.GetDescODS);
            printLine(QStringLiteral("ods_code: ") + g.GetSiglaODS);
            printLine(QStringLiteral("page_size: ") + g.GetPageSize);
        } else if (name == QStringLiteral("processes")) {
            const QString list = tools.getListaProcessosConectados();
            for (const QString& line : list.split(u'\r', Qt::SkipEmptyParts))
                printLine(line);
        } else if (name == QStringLiteral("script")) {
            const bool ok = tools.execScripts(readScript(argument), number, parser.isSet(QStringLiteral("transaction")),
                                              !parser.isSet(QStringLiteral("no-log")),
                                              parser.value(QStringLiteral("log-user")));
            // Outside a transaction the script goes on past a failing statement; it still failed.
            if (!ok || !tools.pErrorScriptExec().isEmpty()) {
                printErrors(tools.pErrorScriptExec());
                return Failed;
            }
        } else if (name == QStringLiteral("sweep")) {
            try {
                tools.execSweep(showNames, progress);
            } catch (const Exception&) {
                return service(false, tools.pErrorValidateExec());
            }
        } else if (name == QStringLiteral("stats")) {
            try {
                tools.execAnalyze(showNames, progress);
            } catch (const Exception&) {
                return service(false, tools.pErrorValidateExec());
            }
        } else if (name == QStringLiteral("backup") || name == QStringLiteral("restore")) {
            const bool backup = name == QStringLiteral("backup");
            if (argument.trimmed().isEmpty()) {
                printTo(stderr, QStringLiteral("%1 needs a file.\n").arg(name));
                return Usage;
            }
            // The server reads and writes the file: a relative name means the caller's folder.
            const QString file = QFileInfo(argument).isRelative() && !p.Server_Port_Database.contains(u'/')
                ? QFileInfo(argument).absoluteFilePath()
                : argument;
            try {
                if (backup)
                    tools.execBackup(file, showNames, progress);
                else
                    tools.execRestore(file, showNames, progress);
            } catch (const Exception&) {
                return service(false, backup ? tools.pErrorBackupExec() : tools.pErrorRestoreExec());
            }
        } else if (name == QStringLiteral("ensure-user")) {
            if (!tools.verifFD_addUsrDB()) {
                printErrors(QStringLiteral("O servidor não informou a lista de usuários."));
                return Failed;
            }
        } else if (name == QStringLiteral("server-folder")) {
            printLine(tools.getCaminhoFD());
        }
        return Done;
    } catch (const EConvertError& e) {
        printErrors(e.message());
        return Usage;
    } catch (const Exception& e) {
        printErrors(e.message());
        return Failed;
    }
}

} // namespace auditra::dbtools
