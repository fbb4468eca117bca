/*
 * Turns each row of the search result into a LogReportRecord. The seven columns are looked up by
 * name once, then forEachLogRow streams the rows with each row's log. Every value becomes its grid
 * display text before visit sees it.
 */
#include "app/output/LogReportRecords.h"

#include "data/DataSetModel.h"
#include "data/LogResult.h"
#include "data/fb/Query.h"

namespace auditra {

void forEachLogReportRecord(const LogResult& result, const std::function<void(const LogReportRecord&)>& visit,
                            const std::function<bool()>& wanted)
{
    const auto column = [&result](const char* name) { return result.checkedFieldIndex(QString::fromLatin1(name)); };
    const int date = column("DATA"), time = column("HORA"), action = column("ACAO"), table = column("TABELA"),
              db = column("DB"), cpf = column("CPF"), user = column("USUARIO");
    forEachLogRow(
        result,
        [&](const fb::RowStore& rows, int row, const QString& log) {
            const auto text = [&](int c) { return DataSetModel::displayText(rows.value(row, c)); };
            // The values follow the struct's field order: date, time, action, table, db, cpf,
            // user, then the log as it came.
            visit({text(date), text(time), text(action), text(table), text(db), text(cpf), text(user), log});
        },
        wanted);
}

} // namespace auditra
