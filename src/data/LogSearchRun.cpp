#include "data/LogSearchRun.h"

#include "data/DataModules.h"
#include "data/fb/Query.h"

#include <QScopeGuard>

namespace auditra {

SearchText pesquisarLog(TdmLog& dmLog, const LogFilter& filter, const SearchWaitHooks& wait)
{
    SearchText text = montaPesquisa(filter, dmLog.FiltraDB({}, QStringLiteral("AND")),
                                    dmLog.FiltraDB({}, QStringLiteral("WHERE")));
    const QString* sql = std::get_if<QString>(&text);
    if (!sql)
        return text;
    if (wait.show)
        wait.show();
    const auto hide = qScopeGuard([&wait] {
        if (wait.hide)
            wait.hide();
    });
    dmLog.cdsPesq.close();
    dmLog.cdsPesq.setSql(*sql);
    dmLog.cdsPesq.open();
    return text;
}

void forEachLogRow(const fb::Query& result, const LogRowVisitor& visit)
{
    constexpr int kBlock = 1024;
    const QString inlineSql = pesquisaComTextos(result.sql());
    fb::Query rows;
    rows.setObjectName(QStringLiteral("LogRows"));
    rows.setConnection(result.connection());
    rows.setRowsetSize(kBlock);
    rows.setSql(inlineSql.isEmpty() ? result.sql() : inlineSql);
    rows.open();
    const int log = rows.checkedFieldIndex(QStringLiteral("LOG"));
    const int inlineLog = inlineSql.isEmpty() ? -1 : rows.checkedFieldIndex(kColunaTextoLog);
    for (;;) {
        for (int row = 0; row < rows.recordCount(); ++row) {
            const bool inlined = inlineLog >= 0 && !(rows.isNull(row, inlineLog) && !rows.isNull(row, log));
            visit(rows, row, (inlined ? rows.value(row, inlineLog) : rows.value(row, log)).toString());
        }
        if (rows.fetchedAll())
            break;
        rows.discardRows();
        rows.fetchMore();
    }
}

} // namespace auditra
