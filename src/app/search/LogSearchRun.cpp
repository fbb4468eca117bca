#include "app/search/LogSearchRun.h"

#include "data/DataModules.h"

#include <QScopeGuard>

namespace auditra {

SearchText searchLog(TdmLog& dmLog, const LogFilter& filter, const SearchWaitHooks& wait)
{
    const SearchQuery query = buildQuery(filter, dmLog.FiltraDB({}, QStringLiteral("AND")),
                                         dmLog.FiltraDB({}, QStringLiteral("WHERE")));
    if (const auto* failure = std::get_if<SearchFailure>(&query))
        return *failure;
    const LogQuery& search = std::get<LogQuery>(query);
    if (wait.show)
        wait.show();
    const auto hide = qScopeGuard([&wait] {
        if (wait.hide)
            wait.hide();
    });
    dmLog.cdsPesq.close();
    dmLog.cdsPesq.setSearch(search);
    dmLog.cdsPesq.open();
    return search.sql();
}

} // namespace auditra
