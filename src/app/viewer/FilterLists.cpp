/*
 * Both readers share the log module's sqlAux query, closing it before setting the statement and
 * again after reading, so each call leaves it closed for the next user.
 */
#include "app/viewer/FilterLists.h"

#include "data/DataModules.h"

namespace auditra {

QStringList readFilterList(TdmLog& dmLog, FilterList list)
{
    fb::Query& sqlAux = dmLog.sqlAux;
    sqlAux.close();
    sqlAux.setSql(filterListSql(list, dmLog.FiltraDB({}, QStringLiteral("WHERE"))));
    sqlAux.open();
    QStringList items;
    items.reserve(sqlAux.recordCount());
    for (int row = 0; row < sqlAux.recordCount(); ++row)
        items.append(sqlAux.value(row, 0).toString());
    sqlAux.close();
    return items;
}

QStringList readActions(TdmLog& dmLog, TCadCli& cadcli)
{
    QStringList actions = readFilterList(dmLog, FilterList::Actions);
    if (!actions.isEmpty())
        return actions;
    // Seeding happens only when the first read gives nothing; the second read returns whatever the
    // inserts left, without checking it again.
    for (const QString& insert : seedActionsSql(cadcli.GetDB()))
        dmLog.BDLog.execute(insert);
    return readFilterList(dmLog, FilterList::Actions);
}

} // namespace auditra
