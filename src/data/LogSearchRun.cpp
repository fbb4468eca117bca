/*
 * Runs a log search on the module's result dataset and streams a search's records with their event
 * texts. pesquisarLog builds the query text with montaPesquisa and reopens cdsPesq only when that
 * text is a QString, with the wait hooks around the reopen. forEachLogBlock runs the search's
 * query again, rewritten by pesquisaComTextos when it can be, in blocks of 1024 rows. It collects
 * the blob text of each row with no inline text and hands each block to the consumer.
 * forEachLogRow turns those blocks into single rows, and LogRowBlock reads the inline column first
 * and the blob map after it.
 */
#include "data/LogSearchRun.h"

#include "data/DataModules.h"
#include "data/fb/Query.h"

#include <QScopeGuard>

namespace auditra {

SearchText pesquisarLog(TdmLog& dmLog, const LogFilter& filter, const SearchWaitHooks& wait)
{
    SearchText text = montaPesquisa(filter, dmLog.FiltraDB({}, QStringLiteral("AND")),
                                    dmLog.FiltraDB({}, QStringLiteral("WHERE")));
    // Any other alternative of the result is a validation failure: it is returned with no wait
    // window shown and cdsPesq is left as it was.
    const QString* sql = std::get_if<QString>(&text);
    if (!sql)
        return text;
    if (wait.show)
        wait.show();
    // The guard hides the window on every way out, including when open throws.
    const auto hide = qScopeGuard([&wait] {
        if (wait.hide)
            wait.hide();
    });
    dmLog.cdsPesq.close();
    dmLog.cdsPesq.setSql(*sql);
    dmLog.cdsPesq.open();
    return text;
}

QString LogRowBlock::log(int row) const
{
    QString text;
    return logInto(row, text) ? text : QString();
}

bool LogRowBlock::logInto(int row, QString& out) const
{
    // With no inline column, every text comes from the blob map.
    if (m_inlineColumn >= 0 && m_rows.textInto(row, m_inlineColumn, out))
        return true;
    const auto longLog = m_longLogs.constFind(row);
    if (longLog == m_longLogs.cend())
        return false;
    out = *longLog;
    return true;
}

void forEachLogBlock(const fb::Query& result, const std::function<void(const LogRowBlock&)>& consume)
{
    constexpr int kBlock = 1024;
    // An empty rewrite means the original query runs, and each non-null LOG is then read through
    // the blob map.
    const QString inlineSql = pesquisaComTextos(result.sql());
    fb::Query rows;
    rows.setObjectName(QStringLiteral("LogRows"));
    rows.setConnection(result.connection());
    rows.setRowsetSize(kBlock);
    rows.setSql(inlineSql.isEmpty() ? result.sql() : inlineSql);
    rows.open();
    const int log = rows.checkedFieldIndex(QStringLiteral("LOG"));
    const int inlineLog = inlineSql.isEmpty() ? -1 : rows.checkedFieldIndex(kColunaTextoLog);
    LogRowBlock block;
    block.m_inlineColumn = inlineLog;
    for (;;) {
        // Keys are row indices within the current block only, so the map must be emptied for each
        // block.
        block.m_longLogs.clear();
        for (int row = 0; row < rows.recordCount(); ++row)
            if ((inlineLog < 0 || rows.isNull(row, inlineLog)) && !rows.isNull(row, log))
                block.m_longLogs.insert(row, rows.value(row, log).toString());
        // The map is filled before the exchange because it reads from `rows`; the swap lets the
        // block reuse the previous block's memory.
        rows.exchangeRows(block.m_rows);
        // This is read before consume and fetchMore, so the last block is consumed and then ends
        // the loop.
        const bool last = rows.fetchedAll();
        consume(block);
        if (last)
            break;
        rows.fetchMore();
    }
}

void forEachLogRow(const fb::Query& result, const LogRowVisitor& visit)
{
    forEachLogBlock(result, [&visit](const LogRowBlock& block) {
        for (int row = 0; row < block.size(); ++row)
            visit(block.rows(), row, block.log(row));
    });
}

} // namespace auditra
