#pragma once
// A throw-away installation of the suite for tests: a program folder inside a temporary folder,
// its configuration files written on demand, and the HostContext of a program living there.
//
//   TestInstallation installation;
//   installation.writeVexoIni({{QStringLiteral("Ano"), QStringLiteral("2015")}});
//   installation.writeSystemIni();
//   auditra::Locations::setInstance(installation.context());   // resetInstance() afterwards
#include "config/HostContext.h"

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QString>
#include <QTemporaryDir>

class TestInstallation {
public:
    // programFolder is relative to the temporary folder, e.g. "Prefeitura X/VEXO_8".
    explicit TestInstallation(const QString& programFolder = QStringLiteral("VEXO_8"),
                              const QString& programFile = QStringLiteral("AuditraDB"));

    // The temporary folder, ending with "/".
    QString root() const;
    // The program folder, ending with "/".
    QString programFolder() const { return m_programFolder; }

    void writeFile(const QString& fileName, const QByteArray& content) const;
    // Section VEXO with the given keys.
    void writeVexoIni(const QMap<QString, QString>& vexoKeys,
                      const QString& fileName = QStringLiteral("VEXO.INI")) const;
    void writeSystemIni() const;

    // The program of this installation, seeing only the given environment variables; installed
    // with the given configuration folders.
    auditra::HostContext context(const QHash<QString, QString>& environment = {}, const QString& makerDomain = {},
                                 const auditra::ConfigFolders& configFolders = {}) const;

private:
    QTemporaryDir m_root;
    QString m_programFolder;
    QString m_programFile;
};
