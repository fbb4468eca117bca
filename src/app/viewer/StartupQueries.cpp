#include "app/viewer/StartupQueries.h"

#include "core/SqlText.h"

namespace auditra {

QString sqlDaLista(ListaFiltro lista, const QString& filtroWhere)
{
    switch (lista) {
    case ListaFiltro::Tabelas:
        return QStringLiteral("SELECT TABELA FROM TABLES ") + filtroWhere + QStringLiteral(" ORDER BY TABELA ");
    case ListaFiltro::NomeArqs:
        return QStringLiteral("SELECT NOMEARQ FROM NOMEARQS ") + filtroWhere + QStringLiteral(" ORDER BY NOMEARQ ");
    case ListaFiltro::Users:
        return QStringLiteral("SELECT USUARIO FROM USERS ") + filtroWhere + QStringLiteral(" ORDER BY USUARIO ");
    case ListaFiltro::Acao:
        break;
    }
    return QStringLiteral("SELECT ACAO FROM ACAO ") + filtroWhere;
}

const QStringList& acoesIniciais()
{
    static const QStringList acoes{QStringLiteral("INCLUIU"), QStringLiteral("ALTEROU"), QStringLiteral("EXCLUIU"),
                                   QStringLiteral("EXECUTOU"), QStringLiteral("ENTROU"), QStringLiteral("SAIU"),
                                   QStringLiteral("SQL"), QStringLiteral("ERRO"), QStringLiteral("MSG")};
    return acoes;
}

QStringList sqlSemeiaAcao(int db)
{
    QStringList statements;
    for (const QString& acao : acoesIniciais())
        statements.append(QStringLiteral("INSERT INTO ACAO (DB, ACAO) VALUES (") + QString::number(db)
                          + QStringLiteral(", '") + acao + QStringLiteral("')"));
    return statements;
}

QString sqlUsuarioDesenvolvimento(const QString& login, const QString& filtroAnd)
{
    return QStringLiteral("SELECT CODIGO, NOME FROM SENHA WHERE LOGIN = ") + quotedSql(login) + QLatin1Char(' ')
        + filtroAnd;
}

} // namespace auditra
