#pragma once
// The statements of the start-up sequence: the four filter lists, the seeding of the action list
// and the user lookup of a development run.
#include <QString>
#include <QStringList>

namespace auditra {

enum class FilterList { Tables, FileNames, Users, Actions };

// The list's query; whereFilter is the entity filter clause for "WHERE" (FiltraDB, no alias).
// The action list is read in the order the table gives, the others sorted.
QString filterListSql(FilterList list, const QString& whereFilter);

// The nine actions a new entity starts with, in the order they are inserted.
const QStringList& initialActions();
// One INSERT INTO ACAO per initial action, for entity db (-1 without the entity structure).
QStringList seedActionsSql(int db);

// The user of a development run, by login; andFilter is the entity filter clause for "AND".
QString developmentUserSql(const QString& login, const QString& andFilter);

} // namespace auditra
