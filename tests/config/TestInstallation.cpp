/*
 * Builds a throw-away program folder inside a QTemporaryDir and writes configuration files into
 * it. Every write goes through writeFile, and both the constructor and writeFile abort the run
 * with qFatal on failure, so tests never run against a half-built folder. context then gives a
 * HostContext that points at the program file in that folder.
 */
#include "TestInstallation.h"

#include "config/IniEncoding.h"

#include <QDir>
#include <QFile>

TestInstallation::TestInstallation(const QString& programFolder, const QString& programFile)
    : m_programFolder(m_root.path() + u'/' + programFolder + u'/'), m_programFile(programFile)
{
    if (!m_root.isValid() || !QDir().mkpath(m_programFolder))
        qFatal("cannot create the test installation folder");
}

QString TestInstallation::root() const
{
    return m_root.path() + u'/';
}

void TestInstallation::writeFile(const QString& fileName, const QByteArray& content) const
{
    QFile file(m_programFolder + fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        qFatal("cannot write a file of the test installation");
}

void TestInstallation::writeVexoIni(const QMap<QString, QString>& vexoKeys, const QString& fileName) const
{
    // Keys come out in QMap order, which is sorted by key. Lines end in CRLF, and encodeIniText
    // encodes the whole text before it is written.
    QString text = QStringLiteral("[VEXO]\r\n");
    for (auto key = vexoKeys.cbegin(); key != vexoKeys.cend(); ++key)
        text += key.key() + u'=' + key.value() + QStringLiteral("\r\n");
    writeFile(fileName, auditra::encodeIniText(text));
}

void TestInstallation::writeSystemIni() const
{
    writeFile(QStringLiteral("system.ini"), QByteArrayLiteral("[Conexao]\r\n"));
}

auditra::HostContext TestInstallation::context(const QHash<QString, QString>& environment, const QString& makerDomain,
                                               const auditra::ConfigFolders& configFolders) const
{
    // The lambda copies the environment, so the context outlives the caller's hash. A name that is
    // not in it reads as an empty QString.
    return {m_programFolder + m_programFile, [environment](const QString& name) { return environment.value(name); },
            makerDomain, configFolders};
}
