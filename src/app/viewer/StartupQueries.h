#pragma once
// The statements of the start-up sequence: the four filter lists, the seeding of the action list
// and the user lookup of a development run.
#include <QString>
#include <QStringList>

namespace auditra {

enum class ListaFiltro { Tabelas, NomeArqs, Users, Acao };

// The list's query; filtroWhere is the entity filter clause for "WHERE" (FiltraDB, no alias).
// The action list is read in the order the table gives, the others sorted.
QString sqlDaLista(ListaFiltro lista, const QString& filtroWhere);

// The nine actions a new entity starts with, in the order they are inserted.
const QStringList& acoesIniciais();
// One INSERT INTO ACAO per initial action, for entity db (-1 without the entity structure).
QStringList sqlSemeiaAcao(int db);

// The user of a development run, by login; filtroAnd is the entity filter clause for "AND".
QString sqlUsuarioDesenvolvimento(const QString& login, const QString& filtroAnd);

} // namespace auditra
