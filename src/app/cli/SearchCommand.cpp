#include "app/cli/SearchCommand.h"

#include "app/cli/LogFollower.h"
#include "app/cli/LogStatistics.h"
#include "app/cli/TsvWriter.h"

#include "app/output/LogCsvWriter.h"
#include "app/output/LogJsonWriter.h"
#include "app/output/LogXmlExport.h"
#include "app/search/LogSearch.h"
#include "config/DeploySettings.h"
#include "config/HostContext.h"
#include "config/Locations.h"
#include "data/CadCli.h"
#include "data/DataModules.h"
#include "app/search/LogSearchRun.h"
#include "data/LogResult.h"
#include "platform/BatchSignals.h"
#include "platform/TerminationSignals.h"
#include "core/Exceptions.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#include <optional>
#include <variant>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace auditra {
namespace {

enum ExitStatus { Done = 0, DatabaseFailure = 1, OutputFailed = 1, InvalidFilter = 2 };

// Standard output refused a write (a full disk, a closed pipe, a quota); errnum says why. A script
// must not take a cut result for a whole one, so the search stops with status 1.
struct OutputFailure {
    int errnum;
};

void writeOut(QByteArrayView bytes)
{
    if (std::fwrite(bytes.data(), 1, std::size_t(bytes.size()), stdout) != std::size_t(bytes.size()))
        throw OutputFailure{errno};
}

void printOut(const QString& text)
{
    writeOut(text.toUtf8());
}

// The last block sits in the buffer until the end: its write can fail too.
void finishOutput()
{
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        throw OutputFailure{errno};
}

void printError(const QString& text)
{
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
}

struct FilterOption {
    const char* name;
    QString LogFilter::*field;
    const char* help;
};

const FilterOption kFilterOptions[] = {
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
};

// Only the statement that streams the records with their logs runs: the grid's result is not
// opened first.
void printTsv(TdmLog& dmLog, const LogQuery& search)
{
    const int columns = int(LogQuery::columns().size());
    const int logColumn = int(LogQuery::columns().indexOf(QStringLiteral("LOG")));
    TsvWriter tsv(writeOut);
    bool header = true;
    forEachLogBlock(dmLog.BDLog, search, [&](const LogRowBlock& block) {
        if (header)
            tsv.writeHeader(block.rows().fields(), columns);
        header = false;
        tsv.writeBlock(block, columns, logColumn);
    });
    tsv.flush();
}

void printJsonl(TdmLog& dmLog, const LogQuery& search)
{
    LogJsonWriter json(writeOut);
    forEachLogBlock(dmLog.BDLog, search, [&](const LogRowBlock& block) { json.writeBlock(block); });
    json.flush();
}

// The follower reconnects by itself after a lost server, to the database found at the start: it
// takes the attachment over on a connection without the search for the database.
void followLog(TdmLog& dmLog, const LogQuery& search, const FollowSettings& settings)
{
    TFDConnection link;
    link.params() = dmLog.BDLog.params();
    link.adopt(dmLog.BDLog);
    LogFollower follower(link, search, settings, writeOut, finishOutput, printError);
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
            out += c;
        }
    }
    return out;
}

namespace {

int search(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Searches the suite's audit log (LOG_DB)."));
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
    parser.process(arguments);

    LogFilter filter;
    filter.contentMode = QStringLiteral("Contém");
    for (const FilterOption& o : kFilterOptions)
        if (parser.isSet(QString::fromLatin1(o.name)))
            filter.*o.field = parser.value(QString::fromLatin1(o.name));
    bool entityOk = false;
    const int entidade = parser.value(QStringLiteral("entidade")).toInt(&entityOk);
    if (!entityOk) {
        printError(QStringLiteral("'%1' is not a valid integer value").arg(parser.value(QStringLiteral("entidade"))));
        return InvalidFilter;
    }
    if (parser.isSet(QStringLiteral("config-dir")))
        useConfigFolder(parser.value(QStringLiteral("config-dir")));

    std::optional<StatsGroup> stats;
    if (parser.isSet(QStringLiteral("stats"))) {
        stats = statsGroupNamed(parser.value(QStringLiteral("stats")));
        if (!stats) {
            printError(QStringLiteral("Agrupamento inválido: \"%1\" (um de: %2).")
                           .arg(parser.value(QStringLiteral("stats")), statsGroupWords()));
            return InvalidFilter;
        }
    }

    const bool where = parser.isSet(QStringLiteral("where"));
    if (where || parser.isSet(QStringLiteral("sql"))) { // the entity structure is assumed for an entity
        const SearchQuery query = entitySearch(filter, entidade);
        if (const auto* failure = std::get_if<SearchFailure>(&query)) {
            printError(failure->message);
            return InvalidFilter;
        }
        const LogQuery& search = std::get<LogQuery>(query);
        printOut((where ? search.where : stats ? statsSql(search, *stats) : search.sql()) + u'\n');
        finishOutput();
        return Done;
    }

    if (const std::optional<QString> conflict = outputsInConflict(parser)) {
        printError(*conflict);
        return InvalidFilter;
    }
    const std::variant<FollowSettings, QString> follow = followSettings(parser);
    if (const auto* refused = std::get_if<QString>(&follow)) {
        printError(*refused);
        return InvalidFilter;
    }

    const bool xml = parser.isSet(QStringLiteral("xml"));
    const bool tsv = parser.isSet(QStringLiteral("tsv"));
    const bool csv = parser.isSet(QStringLiteral("csv"));
    const bool jsonl = parser.isSet(QStringLiteral("jsonl"));
    const bool bulk = xml || tsv || csv || jsonl || stats;
    try {
        TdmLog dmLog;
        std::optional<Tdm> dm; // the count runs the viewer's search, which asks the registry
        if (!bulk)
            dm.emplace(dmLog);
        const bool following = parser.isSet(QStringLiteral("follow"));
        if (following) // nothing is half written before the first batch: a signal ends it with 0
            batchSignals::install();
        dmLog.BDLog.open();
        // The first attachment gave SIGTERM and SIGINT to the Firebird client, whose handler shuts
        // the attachments down and lets the search go on to fail; they end the search at once again.
        if (following)
            batchSignals::install();
        else
            endOnTerminationSignals();
        SearchQuery query;
        if (bulk) {
            // The rows need of the registry only whether the database has the entity structure:
            // its refresh (the session's entity, the schema check, the entity's row) would cost a
            // month's output a tenth of its time.
            const bool entities = entidade >= 0 && lastSchemaScript(&dmLog.BDLog) > kLastScriptWithoutEntities;
            query = entitySearch(filter, entities ? entidade : -1);
        } else {
            // The registry reads the entity's row through the log connection: the system
            // connection's login, refresh and logout would cost a short search a tenth of its time.
            dm->cadcli = std::make_unique<TCadCli>(&dmLog.BDLog, entidade);
            query = buildQuery(filter, dmLog.FiltraDB({}, QStringLiteral("AND")),
                               dmLog.FiltraDB({}, QStringLiteral("WHERE")));
        }
        if (const auto* failure = std::get_if<SearchFailure>(&query)) {
            printError(failure->message);
            return InvalidFilter;
        }
        const LogQuery& search = std::get<LogQuery>(query);
        if (xml) {
            saveLogXml(dmLog.BDLog, search, parser.value(QStringLiteral("xml")));
        } else if (tsv) {
            printTsv(dmLog, search);
        } else if (csv) {
            writeLogCsv(dmLog.BDLog, search, writeOut);
        } else if (following) {
            followLog(dmLog, search, std::get<FollowSettings>(follow));
        } else if (jsonl) {
            printJsonl(dmLog, search);
        } else if (stats) {
            writeLogStats(dmLog.BDLog, search, *stats, writeOut);
        } else {
            searchLog(dmLog, filter);
            dmLog.cdsPesq.last();
            printOut(QString::number(dmLog.cdsPesq.recordCount()) + u'\n');
        }
        finishOutput();
        return Done;
    } catch (const EConvertError& e) {
        printError(e.message());
        return InvalidFilter;
    } catch (const Exception& e) {
        printError(e.message());
        return DatabaseFailure;
    }
}

} // namespace

int runSearchCommand(const QStringList& arguments)
{
    try {
        return search(arguments);
    } catch (const OutputFailure& failure) {
        printError(QStringLiteral("Não foi possível gravar a saída: %1")
                       .arg(QString::fromLocal8Bit(std::strerror(failure.errnum))));
        return OutputFailed;
    }
}

} // namespace auditra
