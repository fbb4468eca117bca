#include "app/viewer/FilterLists.h"

#include "data/DataModules.h"

namespace auditra {

QStringList lerListaFiltro(TdmLog& dmLog, ListaFiltro lista)
{
    fb::Query& sqlAux = dmLog.sqlAux;
    sqlAux.close();
    sqlAux.setSql(sqlDaLista(lista, dmLog.FiltraDB({}, QStringLiteral("WHERE"))));
    sqlAux.open();
    QStringList itens;
    itens.reserve(sqlAux.recordCount());
    for (int row = 0; row < sqlAux.recordCount(); ++row)
        itens.append(sqlAux.value(row, 0).toString());
    sqlAux.close();
    return itens;
}

QStringList lerAcoes(TdmLog& dmLog, TCadCli& cadcli)
{
    const QStringList acoes = lerListaFiltro(dmLog, ListaFiltro::Acao);
    if (!acoes.isEmpty())
        return acoes;
    for (const QString& insert : sqlSemeiaAcao(cadcli.GetDB()))
        dmLog.BDLog.execute(insert);
    return lerListaFiltro(dmLog, ListaFiltro::Acao);
}

} // namespace auditra
