#include "app/cli/SearchCommand.h"

#include "app/auditsession/AuditSession.h"
#include "app/cli/LogFollower.h"
#include "app/cli/LogStatistics.h"
#include "app/cli/TsvWriter.h"
#include "app/output/LogCsvWriter.h"
#include "app/output/LogJsonWriter.h"
#include "app/output/LogXmlExport.h"
#include "app/search/LogSearch.h"
#include "app/search/LogSearchRun.h"
#include "config/HostContext.h"
#include "config/Locations.h"
#include "core/CommandLine.h"
#include "core/Exceptions.h"
#include "core/MessageService.h"
#include "core/VisibleText.h"
#include "data/CadCli.h"
#include "data/DataModules.h"
#include "data/LogResult.h"
#include "platform/StandardOutput.h"

#include <QCommandLineParser>
#include <QRegularExpression>

#include <array>
#include <limits>
#include <optional>
#include <variant>

namespace auditra {
namespace {

enum ExitStatus { Done = 0, DatabaseFailure = 1, InvalidFilter = 2 };

void printOut(const QString& text)
{
    writeStandardOutput(text.toUtf8());
}

struct FilterOption {
    const char* name;
    QString LogFilter::*field;
    const char* help;
};

const auto kFilterOptions = std::to_array<FilterOption>({
    {"data-inicial", &LogFilter::initialDate, "initial date (dd/mm/yyyy)"},
    {"data-final", &LogFilter::finalDate, "final date (dd/mm/yyyy)"},
    {"hora-inicial", &LogFilter::initialTime, "initial time (hh:mm)"},
    {"hora-final", &LogFilter::finalTime, "final time (hh:mm)"},
    {"acao", &LogFilter::action, "action"},
    {"cpf", &LogFilter::cpf, "CPF"},
    {"usuario", &LogFilter::user, "user"},
    {"tabela", &LogFilter::table, "table"},
    {"programa", &LogFilter::program, "program"},
    {"modo", &LogFilter::contentMode, "content mode (one of the seven texts)"},
    {"conteudo", &LogFilter::content, "content text"},
    {"tabela-registro", &LogFilter::recordTable, "record table"},
    {"chave", &LogFilter::recordKey, "record key"},
});

// Only the statement that streams the records with their logs runs: the grid's result is not
// opened first.
void printTsv(TdmLog& dmLog, const LogQuery& search, const StopRequest& stop)
{
    const int columns = int(LogQuery::columns().size());
    const int logColumn = int(LogQuery::columns().indexOf(QStringLiteral("LOG")));
    TsvWriter tsv(writeStandardOutput);
    bool header = true;
    forEachLogBlock(dmLog.BDLog, search, [&](const LogRowBlock& block) {
        stop.check();
        if (header)
            tsv.writeHeader(block.rows().fields(), columns);
        header = false;
        tsv.writeBlock(block, columns, logColumn);
    });
    tsv.flush();
}

void printJsonl(TdmLog& dmLog, const LogQuery& search, const StopRequest& stop)
{
    LogJsonWriter json(writeStandardOutput);
    forEachLogBlock(dmLog.BDLog, search, [&](const LogRowBlock& block) {
        stop.check();
        json.writeBlock(block);
    });
    json.flush();
}

// The follower reconnects by itself after a lost server, to the database found at the start: it
// takes the attachment over on a connection without the search for the database.
void followLog(TdmLog& dmLog, const LogQuery& search, const FollowSettings& settings, StopRequest& stop)
{
    TFDConnection link;
    link.params() = dmLog.BDLog.params();
    link.adopt(dmLog.BDLog);
    LogFollower follower(link, search, settings, stop, writeStandardOutput, flushStandardOutput, printToStandardError);
    follower.run();
}

// The follow mode's options, checked before anything runs; the message when they do not fit.
std::variant<FollowSettings, QString> followSettings(const QCommandLineParser& parser)
{
    const bool follow = parser.isSet(QStringLiteral("follow"));
    for (const char* option : {"checkpoint", "interval", "after-key"})
        if (!follow && parser.isSet(QString::fromLatin1(option)))
            return QStringLiteral("--%1 só vale com --follow.").arg(QString::fromLatin1(option));
    FollowSettings settings;
    if (!follow)
        return settings;
    if (!parser.isSet(QStringLiteral("jsonl")))
        return QStringLiteral("--follow só vale com --jsonl.");
    settings.checkpoint = parser.value(QStringLiteral("checkpoint"));
    if (settings.checkpoint.isEmpty())
        return QStringLiteral("--follow precisa de --checkpoint ARQUIVO.");
    if (parser.isSet(QStringLiteral("interval"))) {
        const QString text = parser.value(QStringLiteral("interval"));
        bool ok = false;
        const double seconds = text.toDouble(&ok);
        // At least 10 ms, at most a day.
        if (!ok || !(seconds >= 0.01 && seconds <= 86400))
            return QStringLiteral("Intervalo inválido: \"%1\" (segundos, de 0.01 a 86400).").arg(text);
        settings.interval = std::chrono::milliseconds(qRound64(seconds * 1000));
    }
    if (parser.isSet(QStringLiteral("after-key"))) {
        const QString text = parser.value(QStringLiteral("after-key"));
        bool ok = false;
        settings.afterKey = text.toLongLong(&ok);
        if (!ok)
            return QStringLiteral("Chave inválida: \"%1\".").arg(text);
    }
    return settings;
}

// More than one output asked for: the message. Taking one of them silently would leave a script
// with a result it did not ask for.
std::optional<QString> outputsInConflict(const QCommandLineParser& parser)
{
    QStringList chosen;
    for (const char* output : {"tsv", "csv", "jsonl", "xml", "stats", "count"})
        if (parser.isSet(QString::fromLatin1(output)))
            chosen << QStringLiteral("--") + QString::fromLatin1(output);
    if (chosen.size() < 2)
        return std::nullopt;
    return QStringLiteral("Escolha uma só saída: %1.").arg(chosen.join(QStringLiteral(", ")));
}

// The search for entity n (none when negative), its database taken to have the entity structure.
SearchQuery entitySearch(const LogFilter& filter, int n)
{
    return buildQuery(filter, entityFilterClause(n, {}, QStringLiteral("AND")),
                      entityFilterClause(n, {}, QStringLiteral("WHERE")));
}

} // namespace

QString escapeTsv(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '\t':
            out += QStringLiteral("\\t");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        default:
            if (c.category() == QChar::Other_Control)
                out += controlEscape(c);
            else
                out += c;
        }
    }
    return out;
}

namespace {

// What the options ask that the search itself would not refuse, or would take for another thing.
std::optional<QString> refusedOption(const QCommandLineParser& parser)
{
    const QString mode = parser.value(QStringLiteral("modo"));
    if (parser.isSet(QStringLiteral("modo")) && !contentModes().contains(mode))
        return QStringLiteral("Modo de conteúdo desconhecido: \"%1\". Use um destes: %2.")
            .arg(mode, contentModes().join(QStringLiteral(", ")));
    // The search keeps the key's digits alone and puts them in the statement unquoted: anything but
    // a number that CHAVEPK (BIGINT) holds would only fail on the server.
    static const QRegularExpression digitsOnly(QStringLiteral("^\\s*[0-9]+\\s*$"));
    const QString key = parser.value(QStringLiteral("chave"));
    bool inRange = false;
    key.trimmed().toLongLong(&inRange);
    if (parser.isSet(QStringLiteral("chave")) && (!digitsOnly.match(key).hasMatch() || !inRange))
        return QStringLiteral("--chave pede um número inteiro de 0 a %1: \"%2\".")
            .arg(std::numeric_limits<qint64>::max())
            .arg(key);
    return std::nullopt;
}

// The program's help text and options.
void describeCommandLine(QCommandLineParser& parser)
{
    parser.setApplicationDescription(
        QStringLiteral("Searches the suite's audit log (LOG_DB).\n\n"
                       "Exit status: 0 done, 1 database error or output that could not be written, 2 invalid option or "
                       "filter; SIGTERM or SIGINT stop the search (an --xml file is not left behind) with status 128 + "
                       "the signal's number. Texts that come from the database are printed with their control "
                       "characters written as \\xHH."));
    parser.addHelpOption();
    for (const FilterOption& o : kFilterOptions)
        parser.addOption({QString::fromLatin1(o.name), QString::fromLatin1(o.help), QStringLiteral("text")});
    parser.addOption({QStringLiteral("entidade"), QStringLiteral("entity to select (-1: none)"), QStringLiteral("n"),
                      QStringLiteral("-1")});
    parser.addOption(
        {QStringLiteral("config-dir"), QStringLiteral("folder of VEXO.INI and deploy.ini"), QStringLiteral("dir")});
    parser.addOption(
        {QStringLiteral("sql"), QStringLiteral("print the query text only, with --stats its counting (no database)")});
    parser.addOption({QStringLiteral("where"),
                      QStringLiteral("print the search's conditions only, the text between FROM LOG_DB and "
                                     "the ordering (no database)")});
    parser.addOption({QStringLiteral("tsv"), QStringLiteral("print the rows as tab-separated values")});
    parser.addOption({QStringLiteral("count"), QStringLiteral("print the number of rows")});
    parser.addOption({QStringLiteral("xml"), QStringLiteral("write the rows as the viewer's XML export to FILE"),
                      QStringLiteral("file")});
    parser.addOption({QStringLiteral("csv"), QStringLiteral("print the rows as CSV for a spreadsheet (UTF-8, ';')")});
    parser.addOption({QStringLiteral("jsonl"), QStringLiteral("print the rows as JSON lines")});
    parser.addOption(
        {QStringLiteral("follow"),
         QStringLiteral("with --jsonl: keep printing the new rows as they arrive, until SIGTERM or SIGINT")});
    parser.addOption({QStringLiteral("checkpoint"),
                      QStringLiteral("with --follow: FILE holding the key of the last row printed, read at the "
                                     "start and written after each batch"),
                      QStringLiteral("file")});
    parser.addOption({QStringLiteral("interval"),
                      QStringLiteral("with --follow: seconds between looks for new rows (default 5)"),
                      QStringLiteral("seconds")});
    parser.addOption({QStringLiteral("after-key"),
                      QStringLiteral("with --follow: start after this PK_LOG_DB when the checkpoint file does not "
                                     "exist yet"),
                      QStringLiteral("n")});
    parser.addOption({QStringLiteral("stats"),
                      QStringLiteral("print the number of rows per group, one of: %1").arg(statsGroupWords()),
                      QStringLiteral("group")});
}

// What to search: the filter, the entity and the grouping of the counts, as the options give them.
struct SearchRequest {
    LogFilter filter;
    int entity = -1;
    std::optional<StatsGroup> stats;
};

// The request, or why the options are refused. A configuration folder given is used from here on.
std::variant<SearchRequest, QString> readRequest(const QCommandLineParser& parser)
{
    SearchRequest request;
    request.filter.contentMode = contentModes().at(kDefaultContentMode);
    for (const FilterOption& o : kFilterOptions)
        if (parser.isSet(QString::fromLatin1(o.name)))
            request.filter.*o.field = parser.value(QString::fromLatin1(o.name));
    bool entityOk = false;
    request.entity = parser.value(QStringLiteral("entidade")).toInt(&entityOk);
    if (!entityOk || request.entity < -1)
        return QStringLiteral("--entidade pede o número de uma entidade (-1: nenhuma): \"%1\".")
            .arg(parser.value(QStringLiteral("entidade")));
    if (parser.isSet(QStringLiteral("config-dir")))
        useConfigFolder(parser.value(QStringLiteral("config-dir")));
    if (parser.isSet(QStringLiteral("stats"))) {
        request.stats = statsGroupNamed(parser.value(QStringLiteral("stats")));
        if (!request.stats)
            return QStringLiteral("Agrupamento inválido: \"%1\" (um de: %2).")
                .arg(parser.value(QStringLiteral("stats")), statsGroupWords());
    }
    return request;
}

// --where and --sql: the statement's text, without a database (the entity structure is assumed for
// an entity).
int printQueryText(const QCommandLineParser& parser, const SearchRequest& request)
{
    const bool where = parser.isSet(QStringLiteral("where"));
    const SearchQuery query = entitySearch(request.filter, request.entity);
    if (const auto* failure = std::get_if<SearchFailure>(&query))
        return usageError(failure->message);
    const auto& search = std::get<LogQuery>(query);
    const std::optional<StatsGroup>& stats = request.stats;
    printOut((where ? search.where : stats ? statsSql(search, *stats) : search.sql()) + u'\n');
    flushStandardOutput();
    return Done;
}

// The one output the options ask for, in the order they are looked at.
enum class Output { Xml, Tsv, Csv, Follow, Jsonl, Stats, Count };

Output chosenOutput(const QCommandLineParser& parser, const SearchRequest& request)
{
    if (parser.isSet(QStringLiteral("xml")))
        return Output::Xml;
    if (parser.isSet(QStringLiteral("tsv")))
        return Output::Tsv;
    if (parser.isSet(QStringLiteral("csv")))
        return Output::Csv;
    if (parser.isSet(QStringLiteral("follow")))
        return Output::Follow;
    if (parser.isSet(QStringLiteral("jsonl")))
        return Output::Jsonl;
    if (request.stats)
        return Output::Stats;
    return Output::Count;
}

// Opens the log connection; false when the lookup of the database has already said why it failed
// (the database not found, a refused login, a silent server): the attempt that follows it, on no
// database at all, has nothing to add.
bool openLog(TdmLog& dmLog, const StopRequest& stop)
{
    try {
        dmLog.BDLog.open();
    } catch (const Exception&) {
        if (dmLog.BDLog.params().database.isEmpty() && !stop.requested())
            return false;
        throw;
    }
    stop.check();
    return true;
}

// The statement of the search. The bulk outputs need of the registry only whether the database has
// the entity structure: its refresh (the session's entity, the schema check, the entity's row)
// would cost a month's output a tenth of its time. The count runs the viewer's search, whose
// registry reads the entity's row through the log connection: the system connection's login,
// refresh and logout would cost a short search a tenth of its time.
SearchQuery searchQuery(TdmLog& dmLog, std::optional<Tdm>& dm, const SearchRequest& request)
{
    if (!dm) {
        const bool entities = request.entity >= 0 && lastSchemaScript(&dmLog.BDLog) > kLastScriptWithoutEntities;
        return entitySearch(request.filter, entities ? request.entity : -1);
    }
    dm->cadcli = std::make_unique<TCadCli>(&dmLog.BDLog, request.entity);
    return buildQuery(request.filter, dmLog.FiltraDB({}, QStringLiteral("AND")),
                      dmLog.FiltraDB({}, QStringLiteral("WHERE")));
}

void writeOutput(Output output, TdmLog& dmLog, const LogQuery& search, const QCommandLineParser& parser,
                 const SearchRequest& request, const FollowSettings& follow, StopRequest& stop)
{
    RecordProgress stopWhenAsked;
    stopWhenAsked.step = [&stop](qint64) { return !stop.requested(); };
    switch (output) {
    case Output::Xml:
        saveLogXml(dmLog.BDLog, search, parser.value(QStringLiteral("xml")), false, stopWhenAsked);
        break;
    case Output::Tsv:
        printTsv(dmLog, search, stop);
        break;
    case Output::Csv:
        writeLogCsv(dmLog.BDLog, search, writeStandardOutput, stopWhenAsked);
        break;
    case Output::Follow:
        followLog(dmLog, search, follow, stop);
        break;
    case Output::Jsonl:
        printJsonl(dmLog, search, stop);
        break;
    case Output::Stats:
        writeLogStats(dmLog.BDLog, search, *request.stats, writeStandardOutput);
        break;
    case Output::Count:
        searchLog(dmLog, request.filter);
        dmLog.cdsPesq.last();
        printOut(QString::number(dmLog.cdsPesq.recordCount()) + u'\n');
        break;
    }
}

// Runs the search on the database and writes what was asked for.
int runSearch(const QCommandLineParser& parser, const SearchRequest& request, const FollowSettings& follow,
              StopRequest& stop)
{
    const Output output = chosenOutput(parser, request);
    const bool following = output == Output::Follow;
    try {
        TdmLog dmLog{app::triggerAuditSession(), nullptr}; // a search needs no cipher
        // A stop cancels the statement under way on the server; the search then unwinds, and an
        // XML file being written is removed.
        const StopRequest::Canceller cancel(stop, [&dmLog] { dmLog.BDLog.cancelOperation(); });
        std::optional<Tdm> dm; // the count runs the viewer's search, which asks the registry
        if (output == Output::Count)
            dm.emplace(dmLog);
        if (!openLog(dmLog, stop))
            return DatabaseFailure;
        const SearchQuery query = searchQuery(dmLog, dm, request);
        if (const auto* failure = std::get_if<SearchFailure>(&query))
            return usageError(failure->message);
        writeOutput(output, dmLog, std::get<LogQuery>(query), parser, request, follow, stop);
        if (!following)
            stop.check();
        flushStandardOutput();
        return Done;
    } catch (const EConvertError& e) {
        return usageError(e.message());
    } catch (const EOutputFailure&) {
        throw;
    } catch (const Exception& e) {
        if (following && stop.requested()) // stopped before its first batch: nothing is half done
            return Done;
        // Whatever failed once the stop was asked for failed because of it: the server's
        // "operation was cancelled" would only mislead.
        printToStandardError(stop.requested() ? QStringLiteral("Pesquisa interrompida.") : e.message());
        return DatabaseFailure;
    }
}

int search(const QStringList& arguments, StopRequest& stop, bool& stopWasTheEnd)
{
    QCommandLineParser parser;
    describeCommandLine(parser);
    if (const std::optional<int> status = parseCommandLine(parser, arguments))
        return *status;
    if (const std::optional<QString> refusal = refusedOption(parser))
        return usageError(*refusal);
    const std::variant<SearchRequest, QString> request = readRequest(parser);
    if (const auto* refused = std::get_if<QString>(&request))
        return usageError(*refused);
    if (parser.isSet(QStringLiteral("where")) || parser.isSet(QStringLiteral("sql")))
        return printQueryText(parser, std::get<SearchRequest>(request));

    if (const std::optional<QString> conflict = outputsInConflict(parser))
        return usageError(*conflict);
    const std::variant<FollowSettings, QString> follow = followSettings(parser);
    if (const auto* refused = std::get_if<QString>(&follow))
        return usageError(*refused);
    // A stop is how the follow mode ends: after the batch being written, with its own status.
    stopWasTheEnd = parser.isSet(QStringLiteral("follow"));
    return runSearch(parser, std::get<SearchRequest>(request), std::get<FollowSettings>(follow), stop);
}

} // namespace

SearchCommandEnd runSearchCommand(const QStringList& arguments, StopRequest& stop)
{
    SearchCommandEnd end;
    try {
        end.status = search(arguments, stop, end.stopWasTheEnd);
    } catch (const EOutputFailure& failure) {
        printToStandardError(failure.message());
        end.status = DatabaseFailure;
    }
    return end;
}

} // namespace auditra
