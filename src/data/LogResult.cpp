#include "data/LogResult.h"
#include "data/fb/Intercept.h"

namespace auditra {

void LogResult::setSearch(const LogQuery& search)
{
    m_search = search;
    fb::Query::setSql(search.sql());
}

QString LogRowBlock::log(int row) const
{
    QString text;
    return logInto(row, text) ? text : QString();
}

bool LogRowBlock::logInto(int row, QString& out) const
{
    if (m_rows.textInto(row, m_inlineColumn, out))
        return true;
    const auto longLog = m_longLogs.constFind(row);
    if (longLog == m_longLogs.cend())
        return false;
    out = *longLog;
    return true;
}

void forEachLogBlock(const LogResult& result, const std::function<void(const LogRowBlock&)>& consume)
{
    constexpr int kBlock = 1024;
    TFDQuery rows;
    rows.setObjectName(QStringLiteral("LogRows"));
    rows.setConnection(result.connection());
    rows.setRowsetSize(kBlock);
    rows.setSql(result.search().sqlWithInlineLogs());
    rows.open();
    const int log = rows.checkedFieldIndex(QStringLiteral("LOG"));
    LogRowBlock block;
    block.m_inlineColumn = rows.checkedFieldIndex(kLogTextColumn);
    for (;;) {
        block.m_longLogs.clear();
        for (int row = 0; row < rows.recordCount(); ++row)
            if (rows.isNull(row, block.m_inlineColumn) && !rows.isNull(row, log))
                block.m_longLogs.insert(row, rows.value(row, log).toString());
        rows.exchangeRows(block.m_rows);
        const bool last = rows.fetchedAll();
        consume(block);
        if (last)
            break;
        rows.fetchMore();
    }
}

void forEachLogRow(const LogResult& result, const LogRowVisitor& visit)
{
    forEachLogBlock(result, [&visit](const LogRowBlock& block) {
        for (int row = 0; row < block.size(); ++row)
            visit(block.rows(), row, block.log(row));
    });
}

} // namespace auditra
