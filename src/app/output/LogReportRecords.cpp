#include "app/output/LogReportRecords.h"

#include "data/LogResult.h"
#include "data/DataSetModel.h"
#include "data/fb/Query.h"

namespace auditra {

void forEachLogReportRecord(const LogResult& result, const std::function<void(const LogReportRecord&)>& visit,
                            const std::function<bool()>& wanted)
{
    const auto column = [&result](const char* name) { return result.checkedFieldIndex(QString::fromLatin1(name)); };
    const int data = column("DATA"), hora = column("HORA"), acao = column("ACAO"), tabela = column("TABELA"),
              db = column("DB"), cpf = column("CPF"), usuario = column("USUARIO");
    forEachLogRow(
        result,
        [&](const fb::RowStore& rows, int row, const QString& log) {
            const auto text = [&](int c) { return DataSetModel::displayText(rows.value(row, c)); };
            visit({text(data), text(hora), text(acao), text(tabela), text(db), text(cpf), text(usuario), log});
        },
        wanted);
}

} // namespace auditra
