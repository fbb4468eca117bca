/*
 * Builds the page header's labels from the filter panel, each text prefixed by its caption as
 * typed; ranges join their two ends with " à ", and the content label puts the mode in
 * parentheses, e.g. mode M and text T give "Conteúdo (M): T".
 */
#include "app/output/LogReportHeader.h"

namespace auditra {

LogReportHeader LogReportHeader::fromPanel(const LogFilter& p, const QDateTime& printedAt)
{
    return {QStringLiteral("Data: ") + p.initialDate + QStringLiteral(" à ") + p.finalDate,
            QStringLiteral("Hora: ") + p.initialTime + QStringLiteral(" à ") + p.finalTime,
            QStringLiteral("CPF: ") + p.cpf,
            QStringLiteral("Usuário: ") + p.user,
            QStringLiteral("Ação: ") + p.action,
            QStringLiteral("Tabela: ") + p.table,
            QStringLiteral("Programa: ") + p.program,
            QStringLiteral("Conteúdo (") + p.contentMode + QStringLiteral("): ") + p.content,
            printedAt};
}

} // namespace auditra
