#include "config/SuiteSettings.h"

#include "config/VexoIni.h"

namespace auditra {

namespace {

const QString kSuiteFolder = QStringLiteral("VEXO_8");

QString orIfEmpty(const QString& value, const QString& fallback)
{
    return value.isEmpty() ? fallback : value;
}

} // namespace

QString suiteRoot(const QString& path)
{
    const qsizetype position = path.indexOf(kSuiteFolder, 0, Qt::CaseInsensitive);
    return position < 0 ? path : path.left(position) + kSuiteFolder;
}

SuiteSettings SuiteSettings::read(const VexoIni& ini)
{
    const auto value = [&ini](const QString& key, const QString& defaultValue = {}) {
        return ini.readString(QStringLiteral("VEXO"), key, defaultValue);
    };
    SuiteSettings settings;
    settings.ano = value(QStringLiteral("Ano"));
    settings.servidor = value(QStringLiteral("Servidor"));
    settings.servidorFotos = value(QStringLiteral("ServidorFOTOS"));
    settings.servidorTabdef = orIfEmpty(value(QStringLiteral("ServidorTABDEF")), settings.servidor);
    settings.caminhoBaseDados = value(QStringLiteral("Caminho_Base_Dados"));
    settings.caminhoBaseFotos = value(QStringLiteral("Caminho_Base_Fotos"));
    settings.raizDados = suiteRoot(settings.caminhoBaseDados);
    settings.caminhoBaseDadosTabdef = orIfEmpty(value(QStringLiteral("Caminho_Base_Dados_TABDEF")), settings.raizDados);
    settings.diretorioServidor = value(QStringLiteral("Diretorio_Servidor"));
    settings.diretorioServidorTabdef = orIfEmpty(value(QStringLiteral("Diretorio_Servidor_TABDEF")),
                                                 settings.diretorioServidor);
    settings.diretorioServidorFotos = orIfEmpty(value(QStringLiteral("Diretorio_Servidor_FOTOS")),
                                                settings.diretorioServidor);
    settings.raizDir = suiteRoot(settings.diretorioServidor);
    settings.raizDirT = suiteRoot(settings.diretorioServidorTabdef);
    const bool linuxServer = value(QStringLiteral("SO_Servidor"), QStringLiteral("WINDOWS")) == QStringLiteral("LINUX");
    settings.serverSeparator = linuxServer ? u'/' : u'\\';
    return settings;
}

} // namespace auditra
