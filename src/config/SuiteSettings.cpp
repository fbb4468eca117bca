/*
 * Reads the location entries of section VEXO into SuiteSettings, filling each TABDEF and FOTOS
 * entry from its general counterpart and computing the suite roots. Defaults are taken from fields
 * already set, so the order of assignments matters.
 */
#include "config/SuiteSettings.h"

#include "config/VexoIni.h"

namespace auditra {

namespace {

const QString kSuiteFolder = QStringLiteral("VEXO_8");

QString orIfEmpty(const QString& value, const QString& fallback)
{
    // A key that is present but empty falls back exactly as a missing key does.
    return value.isEmpty() ? fallback : value;
}

} // namespace

QString suiteRoot(const QString& path)
{
    const qsizetype position = path.indexOf(kSuiteFolder, 0, Qt::CaseInsensitive);
    // "d:\dados\vexo_8\base" gives "d:\dados\VEXO_8"; a path without VEXO_8 comes back unchanged.
    return position < 0 ? path : path.left(position) + kSuiteFolder;
}

SuiteSettings SuiteSettings::read(const VexoIni& ini)
{
    const auto value = [&ini](const QString& key, const QString& defaultValue = {}) {
        return ini.readString(QStringLiteral("VEXO"), key, defaultValue);
    };
    SuiteSettings settings;
    settings.year = value(QStringLiteral("Ano"));
    settings.server = value(QStringLiteral("Servidor"));
    settings.photoServer = value(QStringLiteral("ServidorFOTOS"));
    settings.tabdefServer = orIfEmpty(value(QStringLiteral("ServidorTABDEF")), settings.server);
    settings.databasePath = value(QStringLiteral("Caminho_Base_Dados"));
    settings.photoPath = value(QStringLiteral("Caminho_Base_Fotos"));
    settings.databaseRoot = suiteRoot(settings.databasePath);
    // databaseRoot must be set before this line, since it serves as the fallback.
    settings.tabdefDatabasePath = orIfEmpty(value(QStringLiteral("Caminho_Base_Dados_TABDEF")), settings.databaseRoot);
    settings.serverFolder = value(QStringLiteral("Diretorio_Servidor"));
    settings.tabdefServerFolder = orIfEmpty(value(QStringLiteral("Diretorio_Servidor_TABDEF")), settings.serverFolder);
    settings.photoServerFolder = orIfEmpty(value(QStringLiteral("Diretorio_Servidor_FOTOS")), settings.serverFolder);
    settings.folderRoot = suiteRoot(settings.serverFolder);
    settings.tabdefFolderRoot = suiteRoot(settings.tabdefServerFolder);
    // The comparison is case-sensitive, so "linux" still selects "\".
    const bool linuxServer = value(QStringLiteral("SO_Servidor"), QStringLiteral("WINDOWS")) == QStringLiteral("LINUX");
    settings.serverSeparator = linuxServer ? u'/' : u'\\';
    return settings;
}

} // namespace auditra
