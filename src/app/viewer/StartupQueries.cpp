/*
 * Builds start-up SQL as plain strings. filterListSql picks the table and ordering per list and
 * splices in the caller's entity clause. seedActionsSql turns the fixed action list into inserts.
 * developmentUserSql quotes the login through quotedSql before adding the caller's clause.
 */
#include "app/viewer/StartupQueries.h"

#include "core/SqlText.h"

namespace auditra {

QString filterListSql(FilterList list, const QString& whereFilter)
{
    switch (list) {
    case FilterList::Tables:
        return QStringLiteral("SELECT TABELA FROM TABLES ") + whereFilter + QStringLiteral(" ORDER BY TABELA ");
    case FilterList::FileNames:
        return QStringLiteral("SELECT NOMEARQ FROM NOMEARQS ") + whereFilter + QStringLiteral(" ORDER BY NOMEARQ ");
    case FilterList::Users:
        return QStringLiteral("SELECT USUARIO FROM USERS ") + whereFilter + QStringLiteral(" ORDER BY USUARIO ");
    // Actions falls out of the switch to the unsorted query below, as would any value not listed.
    case FilterList::Actions:
        break;
    }
    // An empty whereFilter gives "SELECT ACAO FROM ACAO ", with no ORDER BY.
    return QStringLiteral("SELECT ACAO FROM ACAO ") + whereFilter;
}

const QStringList& initialActions()
{
    // Built once on first use; every caller gets the same list.
    static const QStringList actions{QStringLiteral("INCLUIU"),  QStringLiteral("ALTEROU"), QStringLiteral("EXCLUIU"),
                                     QStringLiteral("EXECUTOU"), QStringLiteral("ENTROU"),  QStringLiteral("SAIU"),
                                     QStringLiteral("SQL"),      QStringLiteral("ERRO"),    QStringLiteral("MSG")};
    return actions;
}

QStringList seedActionsSql(int db)
{
    QStringList statements;
    // For db 7 the first statement is INSERT INTO ACAO (DB, ACAO) VALUES (7, 'INCLUIU'), one per
    // action, in list order.
    for (const QString& action : initialActions())
        statements.append(QStringLiteral("INSERT INTO ACAO (DB, ACAO) VALUES (") + QString::number(db)
                          + QStringLiteral(", '") + action + QStringLiteral("')"));
    return statements;
}

QString developmentUserSql(const QString& login, const QString& andFilter)
{
    // Only the login is quoted; andFilter is appended exactly as given.
    return QStringLiteral("SELECT CODIGO, NOME FROM SENHA WHERE LOGIN = ") + quotedSql(login) + QLatin1Char(' ')
        + andFilter;
}

} // namespace auditra
