#include "app/viewer/ViewerTexts.h"

namespace auditra {

QString initialCaption()
{
    return QStringLiteral("Visualizador de Log - Quintara S/C Ltda Software - VEXO 8.0");
}

QString captionWithVersion(const QString& versao)
{
    return QLatin1Char('[') + versao + QStringLiteral("] ") + initialCaption();
}

QString exeVersionText(const std::optional<FileVersion>& versao)
{
    return versao ? versionText(*versao) : QStringLiteral("0.0.0.0");
}

QString recordsFoundText(int registros)
{
    return QStringLiteral("-> %1 registro(s) encontrado(s)").arg(registros);
}

QString noRecordsText()
{
    return QStringLiteral(" -> 0 registros encontrados");
}

QString recordCountText(int registros, RecordCount contagem)
{
    switch (contagem) {
    case RecordCount::Growing:
        return recordsFoundText(registros) + QStringLiteral("…");
    case RecordCount::Stopped:
        return recordsFoundText(registros) + QStringLiteral(" (contagem interrompida)");
    case RecordCount::Final:
        break;
    }
    return recordsFoundText(registros);
}

QString connectingText()
{
    return QStringLiteral("Conectando ao banco de dados...");
}

bool launchedByMainModule(const QStringList& commandLine)
{
    return commandLine.value(1) == QStringLiteral("Auditra_Quintara");
}

QString memoText(const QString& log)
{
    QString texto = log;
    return texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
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
