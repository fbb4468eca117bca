#include "app/viewer/ViewerTexts.h"

namespace auditra {

QString captionInicial()
{
    return QStringLiteral("Visualizador de Log - Quintara S/C Ltda Software - VEXO 8.0");
}

QString captionComVersao(const QString& versao)
{
    return QLatin1Char('[') + versao + QStringLiteral("] ") + captionInicial();
}

QString textoVersaoExe(const std::optional<FileVersion>& versao)
{
    return versao ? versionText(*versao) : QStringLiteral("0.0.0.0");
}

QString textoRegistrosEncontrados(int registros)
{
    return QStringLiteral("-> %1 registro(s) encontrado(s)").arg(registros);
}

QString textoSemRegistros()
{
    return QStringLiteral(" -> 0 registros encontrados");
}

bool lancadoPeloPrincipal(const QStringList& linhaDeComando)
{
    return linhaDeComando.value(1) == QStringLiteral("Auditra_Quintara");
}

QString textoDoMemo(const QString& log)
{
    QString texto = log;
    return texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

QString captionAtencao()
{
    return QStringLiteral("Atenção");
}

QString mensagemSemConfiguracaoDeConexao()
{
    return QStringLiteral("A Configuração de Conexão do Sistema de Log não foi efetuada. O Sistema será finalizado!")
        + QStringLiteral("\r\rTente novamente!");
}

QString onlyByMainModuleMessage()
{
    return QStringLiteral("Este módulo só pode ser executado pelo módulo Principal do sistema!");
}

} // namespace auditra
