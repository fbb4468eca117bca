#include "app/cli/SearchCommand.h"

#include "app/cli/TsvWriter.h"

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

#include <limits>
#include <optional>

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

int search(const QStringList& arguments, StopRequest& stop)
{
    QCommandLineParser parser;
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
    parser.addOption({QStringLiteral("sql"), QStringLiteral("print the query text only (no database)")});
    parser.addOption({QStringLiteral("where"),
                      QStringLiteral("print the search's conditions only, the text between FROM LOG_DB and "
                                     "the ordering (no database)")});
    parser.addOption({QStringLiteral("tsv"), QStringLiteral("print the rows as tab-separated values")});
    parser.addOption({QStringLiteral("count"), QStringLiteral("print the number of rows")});
    parser.addOption({QStringLiteral("xml"), QStringLiteral("write the rows as the viewer's XML export to FILE"),
                      QStringLiteral("file")});
    if (const std::optional<int> status = parseCommandLine(parser, arguments))
        return *status;
    if (const std::optional<QString> refusal = refusedOption(parser))
        return usageError(*refusal);

    LogFilter filter;
    filter.contentMode = contentModes().at(kDefaultContentMode);
    for (const FilterOption& o : kFilterOptions)
        if (parser.isSet(QString::fromLatin1(o.name)))
            filter.*o.field = parser.value(QString::fromLatin1(o.name));
    bool entityOk = false;
    const int entidade = parser.value(QStringLiteral("entidade")).toInt(&entityOk);
    if (!entityOk || entidade < -1)
        return usageError(QStringLiteral("--entidade pede o número de uma entidade (-1: nenhuma): \"%1\".")
                              .arg(parser.value(QStringLiteral("entidade"))));
    if (parser.isSet(QStringLiteral("config-dir")))
        useConfigFolder(parser.value(QStringLiteral("config-dir")));

    const bool where = parser.isSet(QStringLiteral("where"));
    if (where || parser.isSet(QStringLiteral("sql"))) { // the entity structure is assumed for an entity
        const SearchQuery query = entitySearch(filter, entidade);
        if (const auto* failure = std::get_if<SearchFailure>(&query))
            return usageError(failure->message);
        const LogQuery& search = std::get<LogQuery>(query);
        printOut((where ? search.where : search.sql()) + u'\n');
        flushStandardOutput();
        return Done;
    }

    const bool xml = parser.isSet(QStringLiteral("xml"));
    const bool tsv = parser.isSet(QStringLiteral("tsv"));
    try {
        TdmLog dmLog;
        // A stop cancels the statement under way on the server; the search then unwinds, and an
        // XML file being written is removed.
        const StopRequest::Canceller cancel(stop, [&dmLog] { dmLog.BDLog.cancelOperation(); });
        std::optional<Tdm> dm; // the count runs the viewer's search, which asks the registry
        if (!xml && !tsv)
            dm.emplace(dmLog);
        try {
            dmLog.BDLog.open();
        } catch (const Exception&) {
            // The lookup has said why (the database not found, a refused login, a silent server);
            // the attempt that follows it, on no database at all, has nothing to add.
            if (dmLog.BDLog.params().database.isEmpty() && !stop.requested())
                return DatabaseFailure;
            throw;
        }
        stop.check();
        SearchQuery query;
        if (xml || tsv) {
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
        if (const auto* failure = std::get_if<SearchFailure>(&query))
            return usageError(failure->message);
        const LogQuery& search = std::get<LogQuery>(query);
        if (xml) {
            RecordProgress stopWhenAsked;
            stopWhenAsked.step = [&stop](qint64) { return !stop.requested(); };
            saveLogXml(dmLog.BDLog, search, parser.value(QStringLiteral("xml")), false, stopWhenAsked);
        } else if (tsv) {
            printTsv(dmLog, search, stop);
        } else {
            searchLog(dmLog, filter);
            dmLog.cdsPesq.last();
            printOut(QString::number(dmLog.cdsPesq.recordCount()) + u'\n');
        }
        stop.check();
        flushStandardOutput();
        return Done;
    } catch (const EConvertError& e) {
        return usageError(e.message());
    } catch (const EOutputFailure&) {
        throw;
    } catch (const Exception& e) {
        // Whatever failed once the stop was asked for failed because of it: the server's
        // "operation was cancelled" would only mislead.
        printToStandardError(stop.requested() ? QStringLiteral("Pesquisa interrompida.") : e.message());
        return DatabaseFailure;
    }
}

} // namespace

int runSearchCommand(const QStringList& arguments, StopRequest& stop)
{
    try {
        return search(arguments, stop);
    } catch (const EOutputFailure& failure) {
        printToStandardError(failure.message());
        return DatabaseFailure;
    }
}

} // namespace auditra
