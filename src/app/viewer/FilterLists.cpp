#include "app/viewer/FilterLists.h"

#include "data/DataModules.h"

namespace auditra {

QStringList readFilterList(TdmLog& dmLog, FilterList lista)
{
    fb::Query& sqlAux = dmLog.sqlAux;
    sqlAux.close();
    sqlAux.setSql(filterListSql(lista, dmLog.FiltraDB({}, QStringLiteral("WHERE"))));
    sqlAux.open();
    QStringList itens;
    itens.reserve(sqlAux.recordCount());
    for (int row = 0; row < sqlAux.recordCount(); ++row)
        itens.append(sqlAux.value(row, 0).toString());
    sqlAux.close();
    return itens;
}

QStringList readActions(TdmLog& dmLog, TCadCli& cadcli)
{
    const QStringList acoes = readFilterList(dmLog, FilterList::Actions);
    if (!acoes.isEmpty())
        return acoes;
    for (const QString& insert : seedActionsSql(cadcli.GetDB()))
        dmLog.BDLog.execute(insert);
    return readFilterList(dmLog, FilterList::Actions);
}

} // namespace auditra
