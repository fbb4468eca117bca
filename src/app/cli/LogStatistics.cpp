/*
 * Builds and runs the grouped count. kGroupings maps each StatsGroup to its command-line word and
 * its LOG_DB expression. statsSql puts that expression in both the select list and GROUP BY,
 * around the search's conditions. writeLogStats fetches every row, formats each group and sums the
 * counts into the total line.
 */
#include "app/cli/LogStatistics.h"

#include "app/cli/SearchCommand.h"
#include "data/fb/Intercept.h"

#include <QDate>

#include <array>

namespace auditra {
namespace {

struct Grouping {
    StatsGroup group;
    const char* word;
    const char* expression; // of LOG_DB's columns
};

// A month is grouped by its first day, a date, so that months sort in the order of time.
constexpr std::array<Grouping, 6> kGroupings{{
    {StatsGroup::Day, "day", "DATA"},
    {StatsGroup::Month, "month", "DATA - EXTRACT(DAY FROM DATA) + 1"},
    {StatsGroup::User, "user", "USUARIO"},
    {StatsGroup::Action, "action", "ACAO"},
    {StatsGroup::Table, "table", "TABELA"},
    {StatsGroup::Program, "program", "NOMEARQ"},
}};

const Grouping& grouping(StatsGroup group)
{
    // Indexes by the enum's value, so kGroupings must keep the enum's declaration order; an entry
    // out of place would yield another group's expression.
    return kGroupings[std::size_t(group)];
}

QString groupText(StatsGroup group, const QVariant& value)
{
    if (value.isNull())
        return {};
    switch (group) {
    case StatsGroup::Day:
        return value.toDate().toString(u"dd/MM/yyyy");
    case StatsGroup::Month:
        // Month values arrive as first days: DATA on the 17th gives 17 - 17 + 1, the 1st of that
        // month, so only month and year are shown.
        return value.toDate().toString(u"MM/yyyy");
    default:
        // User, action, table and program are free text that may hold tabs or newlines, which
        // would otherwise break the one-line-per-group format.
        return escapeTsv(value.toString());
    }
}

} // namespace

std::optional<StatsGroup> statsGroupNamed(const QString& word)
{
    for (const Grouping& g : kGroupings)
        if (word == QLatin1String(g.word))
            return g.group;
    return std::nullopt;
}

QString statsGroupWords()
{
    QStringList words;
    for (const Grouping& g : kGroupings)
        words << QLatin1String(g.word);
    return words.join(QStringLiteral(", "));
}

QString statsSql(const LogQuery& search, StatsGroup group)
{
    const QString expression = QLatin1String(grouping(group).expression);
    // search.where is inserted as given, so it carries its own WHERE keyword or is empty to count
    // every row.
    return QStringLiteral("SELECT ") + expression + QStringLiteral(", COUNT(*) FROM LOG_DB ") + search.where
        + QStringLiteral(" GROUP BY ") + expression + QStringLiteral(" ORDER BY 1");
}

void writeLogStats(fb::Connection& connection, const LogQuery& search, StatsGroup group,
                   const std::function<void(QByteArrayView)>& write)
{
    TFDQuery counts;
    counts.setObjectName(QStringLiteral("LogStats"));
    counts.setConnection(&connection);
    counts.setSql(statsSql(search, group));
    // Every row is fetched, so recordCount gives the full number of groups before the loop indexes
    // them.
    counts.setFetchAll(true);
    counts.open();
    qint64 total = 0;
    QString lines;
    for (int row = 0; row < counts.recordCount(); ++row) {
        const qint64 count = counts.value(row, 1).toLongLong();
        total += count;
        lines += groupText(group, counts.value(row, 0)) + u'\t' + QString::number(count) + u'\n';
    }
    counts.close();
    // The total comes after every group; when no record matches, the only line written is
    // "Total\t0".
    lines += QStringLiteral("Total\t") + QString::number(total) + u'\n';
    // The whole text goes out in one UTF-8 write.
    write(lines.toUtf8());
}

} // namespace auditra
