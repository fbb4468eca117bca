#include "data/LogSearchRun.h"

#include "data/DataModules.h"
#include "data/fb/BulkTextReader.h"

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

void forEachLogRow(fb::Query& result, const std::function<void(int row, const QString& log)>& visit)
{
    const int key = result.checkedFieldIndex(QStringLiteral("PK_LOG_DB"));
    fb::BulkTextReader logs(*result.connection(), QStringLiteral("LOG_DB"), QStringLiteral("PK_LOG_DB"),
                            QStringLiteral("LOG"));
    int done = 0;
    for (;;) {
        while (done < result.recordCount()) {
            const int count = qMin(fb::BulkTextReader::kBatch * 4, result.recordCount() - done);
            QList<qint64> keys;
            keys.reserve(count);
            for (int row = done; row < done + count; ++row)
                keys.append(result.value(row, key).toLongLong());
            const QList<QString> texts = logs.read(keys);
            for (int i = 0; i < count; ++i)
                visit(done + i, texts[i]);
            done += count;
        }
        if (result.fetchedAll())
            break;
        result.fetchMore(fb::BulkTextReader::kBatch * 16);
    }
}

} // namespace auditra
