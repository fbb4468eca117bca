#pragma once
// Reading the filter panel's four lists from the audit trail's companion tables, for the entity
// in force.
#include "app/viewer/StartupQueries.h"

#include <QStringList>

namespace auditra {

class TdmLog;
class TCadCli;

// The first column of every row of the list's query, in the order returned, read with sqlAux.
QStringList readFilterList(TdmLog& dmLog, FilterList list);

// The action list. An entity without any action gets the nine initial ones first, so that the
// list is never empty; the list is then read again from the table.
QStringList readActions(TdmLog& dmLog, TCadCli& cadcli);

} // namespace auditra
