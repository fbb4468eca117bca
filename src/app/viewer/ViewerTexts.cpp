/*
 * Returns the viewer's fixed Portuguese texts and builds the few that vary: the caption with its
 * version prefix, the record count with its state suffix and the memo's unified line ends.
 * launchedByMainModule checks the first argument against the launch token.
 */
#include "app/viewer/ViewerTexts.h"

namespace auditra {

QString initialCaption()
{
    return QStringLiteral("Visualizador de Log - Quintara S/C Ltda Software - VEXO 8.0");
}

QString captionWithVersion(const QString& version)
{
    return QLatin1Char('[') + version + QStringLiteral("] ") + initialCaption();
}

QString exeVersionText(const std::optional<FileVersion>& version)
{
    return version ? versionText(*version) : QStringLiteral("0.0.0.0");
}

QString recordsFoundText(int rows)
{
    return QStringLiteral("-> %1 registro(s) encontrado(s)").arg(rows);
}

QString noRecordsText()
{
    return QStringLiteral(" -> 0 registros encontrados");
}

QString recordCountText(int rows, RecordCount count)
{
    switch (count) {
    case RecordCount::Growing:
        return recordsFoundText(rows) + QStringLiteral("…");
    case RecordCount::Stopped:
        return recordsFoundText(rows) + QStringLiteral(" (contagem interrompida)");
    case RecordCount::Final:
        break;
    }
    return recordsFoundText(rows);
}

QString connectingText()
{
    return QStringLiteral("Conectando ao banco de dados...");
}

bool launchedByMainModule(const QStringList& commandLine)
{
    // value(1) returns a null QString when there is no argument, which never equals the token.
    return commandLine.value(1) == QStringLiteral("Auditra_Quintara");
}

QString memoText(const QString& log)
{
    QString text = log;
    // CR LF is replaced first; otherwise its CR would become a newline of its own and the LF would
    // add a blank line.
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

QString attentionBoxCaption()
{
    return QStringLiteral("Atenção");
}

QString noConnectionSettingsMessage()
{
    return QStringLiteral("A Configuração de Conexão do Sistema de Log não foi efetuada. O Sistema será finalizado!")
        + QStringLiteral("\r\rTente novamente!");
}

QString onlyByMainModuleMessage()
{
    return QStringLiteral("Este módulo só pode ser executado pelo módulo Principal do sistema!");
}

} // namespace auditra
