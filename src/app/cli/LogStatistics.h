#pragma once
// Counts of a search's records, grouped on the server (GROUP BY), as tab-separated lines
// "group<TAB>count" in the order of the groups, with the total last.
#include "data/LogQuery.h"

#include <QByteArrayView>

#include <functional>
#include <optional>

namespace auditra {

namespace fb {
class Connection;
}

enum class StatsGroup { Day, Month, User, Action, Table, Program };

// The grouping a word of the command line names: day, month, user, action, table or program.
std::optional<StatsGroup> statsGroupNamed(const QString& word);
// The words, for the help and the usage message.
QString statsGroupWords();

// The statement that counts the search's records by the group: the group's value, then the count.
QString statsSql(const LogQuery& search, StatsGroup group);

// Runs the statement and writes its lines through `write`, which raises on failure. Days are
// written dd/mm/yyyy and months mm/yyyy, in the order of time; the other groups are texts, in
// the server's order, escaped as in the tab-separated rows; a null group is an empty text.
void writeLogStats(fb::Connection& connection, const LogQuery& search, StatsGroup group,
                   const std::function<void(QByteArrayView)>& write);

} // namespace auditra
