#include "app/cli/SearchCommand.h"

#include "app/cli/TsvWriter.h"

#include "app/output/LogXmlExport.h"
#include "app/search/LogSearch.h"
#include "config/DeploySettings.h"
#include "config/HostContext.h"
#include "config/Locations.h"
#include "data/CadCli.h"
#include "data/DataModules.h"
#include "app/search/LogSearchRun.h"
#include "data/LogResult.h"
#include "platform/TerminationSignals.h"
#include "core/Exceptions.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#include <optional>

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
    parser.addOption({QStringLiteral("sql"), QStringLiteral("print the query text only (no database)")});
    parser.addOption({QStringLiteral("where"),
                      QStringLiteral("print the search's conditions only, the text between FROM LOG_DB and "
                                     "the ordering (no database)")});
    parser.addOption({QStringLiteral("tsv"), QStringLiteral("print the rows as tab-separated values")});
    parser.addOption({QStringLiteral("count"), QStringLiteral("print the number of rows")});
    parser.addOption({QStringLiteral("xml"), QStringLiteral("write the rows as the viewer's XML export to FILE"),
                      QStringLiteral("file")});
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

    const bool where = parser.isSet(QStringLiteral("where"));
    if (where || parser.isSet(QStringLiteral("sql"))) { // the entity structure is assumed for an entity
        const SearchQuery query = entitySearch(filter, entidade);
        if (const auto* failure = std::get_if<SearchFailure>(&query)) {
            printError(failure->message);
            return InvalidFilter;
        }
        const LogQuery& search = std::get<LogQuery>(query);
        printOut((where ? search.where : search.sql()) + u'\n');
        finishOutput();
        return Done;
    }

    const bool xml = parser.isSet(QStringLiteral("xml"));
    const bool tsv = parser.isSet(QStringLiteral("tsv"));
    try {
        TdmLog dmLog;
        std::optional<Tdm> dm; // the count runs the viewer's search, which asks the registry
        if (!xml && !tsv)
            dm.emplace(dmLog);
        dmLog.BDLog.open();
        // The first attachment gave SIGTERM and SIGINT to the Firebird client, whose handler shuts
        // the attachments down and lets the search go on to fail; they end the search at once again.
        endOnTerminationSignals();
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
        if (const auto* failure = std::get_if<SearchFailure>(&query)) {
            printError(failure->message);
            return InvalidFilter;
        }
        const LogQuery& search = std::get<LogQuery>(query);
        if (xml) {
            saveLogXml(dmLog.BDLog, search, parser.value(QStringLiteral("xml")));
        } else if (tsv) {
            printTsv(dmLog, search);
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
