#include "app/search/LogSearchRun.h"

#include "data/DataModules.h"
#include "data/LogSearchFeed.h"

#include <QEventLoop>
#include <QScopeGuard>

namespace auditra {

namespace {

// Validates the filter first; only a valid search shows the wait window, which goes again however
// the opening ends.
template <typename Open>
SearchText runSearch(TdmLog& dmLog, const LogFilter& filter, const SearchWaitHooks& wait, Open&& open)
{
    const SearchQuery query = buildQuery(filter, dmLog.FiltraDB({}, QStringLiteral("AND")),
                                         dmLog.FiltraDB({}, QStringLiteral("WHERE")));
    if (const auto* failure = std::get_if<SearchFailure>(&query))
        return *failure;
    const auto& search = std::get<LogQuery>(query);
    if (wait.show)
        wait.show();
    const auto hide = qScopeGuard([&wait] {
        if (wait.hide)
            wait.hide();
    });
    return open(search);
}

} // namespace

SearchText searchLog(TdmLog& dmLog, const LogFilter& filter, const SearchWaitHooks& wait)
{
    return runSearch(dmLog, filter, wait, [&dmLog](const LogQuery& search) -> SearchText {
        dmLog.cdsPesq.close();
        dmLog.cdsPesq.setSearch(search);
        dmLog.cdsPesq.open();
        return search.sql();
    });
}

QString searchCancelledText()
{
    return QStringLiteral("Pesquisa cancelada.");
}

SearchText searchLogInBackground(TdmLog& dmLog, LogSearchFeed& feed, const LogFilter& filter,
                                 const SearchWaitHooks& wait)
{
    return runSearch(dmLog, filter, wait, [&feed](const LogQuery& search) -> SearchText {
        feed.start(search);
        // The search returns its outcome, and a database error propagates to its caller, as the
        // window's search button has it: this thread waits for the opening, painting meanwhile.
        if (feed.opening()) { // the end of the opening arrives as a queued event, never before this
            QEventLoop loop;
            QObject::connect(&feed, &LogSearchFeed::openingEnded, &loop, &QEventLoop::quit);
            loop.exec();
        }
        if (feed.error())
            std::rethrow_exception(feed.error());
        if (feed.cancelled())
            return SearchFailure{searchCancelledText()};
        return search.sql();
    });
}

} // namespace auditra
