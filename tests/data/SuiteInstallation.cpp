/*
 * Builds a suite installation around a TestDatabase. It makes a uniquely named data folder under
 * /tmp and links the database into it under the 2025 name. It then writes VEXO.INI and the system
 * ini and points the Locations and DeploySettings singletons at this installation. The destructor
 * resets both singletons and deletes the data folder.
 */
#include "SuiteInstallation.h"

#include "config/DeploySettings.h"
#include "config/Locations.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QUuid>

namespace auditra::test {

SuiteInstallation::SuiteInstallation(EntityStructure structure, const QString& programFile)
    : m_database(structure), m_installation(QStringLiteral("VEXO_8"), programFile)
{
    // The server runs as another user: the data folder lives where it can reach it.
    m_dataFolder = QStringLiteral("/tmp/auditra-tests/suite-%1/").arg(QUuid::createUuid().toString(QUuid::Id128));
    QDir().mkpath(m_dataFolder + QStringLiteral("ARQ2025"));
    // The owner gets full rights, while group and others may read and enter both folders, so the
    // server's user can reach the linked database.
    for (const QString& dir : QStringList{m_dataFolder, m_dataFolder + QStringLiteral("ARQ2025")})
        QFile::setPermissions(dir,
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                  | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    // The link carries the year-2025 name that the location resolver derives from "Ano=2025".
    QFile::link(m_database.filePath(), m_dataFolder + QStringLiteral("ARQ2025/VEXO2025.FDB"));
    writeVexoIni();
    m_installation.writeSystemIni();
    Locations::setInstance(m_installation.context());
    DeploySettings::useFile(sourceDir() + QStringLiteral("/tests/deploy.ini"));
}

SuiteInstallation::~SuiteInstallation()
{
    Locations::resetInstance();
    DeploySettings::resetInstance();
    QDir(m_dataFolder).removeRecursively();
}

void SuiteInstallation::writeVexoIni(const QMap<QString, QString>& overrides)
{
    QMap<QString, QString> keys{{QStringLiteral("Ano"), QStringLiteral("2025")},
                                {QStringLiteral("Servidor"), QStringLiteral("127.0.0.1")},
                                {QStringLiteral("SO_Servidor"), QStringLiteral("LINUX")},
                                {QStringLiteral("Caminho_Base_Dados"), m_dataFolder},
                                {QStringLiteral("Diretorio_Servidor"), m_dataFolder}};
    // A null override removes that key from the defaults, and any other value replaces or adds it;
    // for example {"Servidor", QString()} leaves the file without Servidor.
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        if (it.value().isNull())
            keys.remove(it.key());
        else
            keys.insert(it.key(), it.value());
    }
    m_installation.writeVexoIni(keys);
}

} // namespace auditra::test
