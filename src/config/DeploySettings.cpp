/*
 * Parses the [deploy] section of a deployment file into a map by lower-case key, and keeps one
 * parsed copy per process behind a mutex. instance() parses lazily from the chosen path. useFile()
 * changes that path and drops the cached copy, so the next instance() reads again; resetInstance()
 * returns to defaultFilePath().
 */
#include "config/DeploySettings.h"

#include "config/ConfigFile.h"
#include "config/ConfigFolders.h"
#include "config/FileNames.h"
#include "config/HostContext.h"
#include "config/IniEncoding.h"

#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include <optional>

namespace auditra {

namespace {

// Process-wide state guarded by mutex: settings stays empty until instance() first parses, and
// useFile() empties it again.
struct ProcessSettings {
    QMutex mutex;
    QString filePath; // empty: defaultFilePath()
    std::optional<DeploySettings> settings;
};

ProcessSettings& processSettings()
{
    static ProcessSettings process;
    return process;
}

bool isSectionLine(const QString& line)
{
    return line.startsWith(u'[') && line.endsWith(u']');
}

QString unquoted(const QString& value)
{
    // A lone quote character has size 1 and is kept as it is; only one pair of enclosing quotes is
    // removed.
    const bool quoted = value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"');
    return quoted ? value.mid(1, value.size() - 2) : value;
}

} // namespace

DeploySettings DeploySettings::fromFile(const QString& filePath)
{
    DeploySettings settings;
    const std::optional<QByteArray> content = readConfigFile(filePath);
    if (!content)
        return settings;
    bool inDeploySection = false;
    // Each line is decoded separately, so UTF-8 and Windows-1252 lines may be mixed; trimmed()
    // also drops the carriage return that splitting a CRLF file on '\n' leaves behind.
    for (const QByteArray& bytes : content->split('\n')) {
        const QString line = decodeIniText(bytes).trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (isSectionLine(line)) {
            // Any other section name ends the deploy section; the name is trimmed and compared
            // without case, so "[ Deploy ]" matches.
            inDeploySection =
                line.mid(1, line.size() - 2).trimmed().compare(QStringLiteral("deploy"), Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!inDeploySection || equals < 0)
            continue;
        // Example: inside the section, DB_Password = "a;b=c" stores key "db_password" with value
        // a;b=c.
        const QString key = line.left(equals).trimmed().toLower();
        // The first line of a key counts, as in every other reader of this file.
        if (!settings.m_values.contains(key))
            settings.m_values.insert(key, unquoted(line.mid(equals + 1).trimmed()));
    }
    return settings;
}

QString DeploySettings::defaultFilePath()
{
    // An empty AUDITRA_DEPLOY counts as unset and falls through to the folders.
    QString overridden = qEnvironmentVariable("AUDITRA_DEPLOY");
    if (!overridden.isEmpty())
        return overridden;
    const QString program = runningExecutablePath();
    const QString fileName = QStringLiteral("deploy.ini");
    const ConfigFolders installed = ConfigFolders::of(program, processEnvironmentValue);
    // The file's name is matched without regard to case, and the returned path keeps the spelling
    // found on disk.
    if (installed.installed())
        return filePathIgnoringCase(installed.holding(fileName), fileName);
    return QFileInfo(program).absolutePath() + u'/' + fileName;
}

DeploySettings DeploySettings::instance()
{
    ProcessSettings& process = processSettings();
    const QMutexLocker lock(&process.mutex);
    // Parsing runs under the lock, so concurrent first calls parse once. If fromFile raises
    // EConfigFile, settings stays empty and the next call tries again. The caller receives a copy,
    // never the cached object.
    if (!process.settings)
        process.settings = fromFile(process.filePath.isEmpty() ? defaultFilePath() : process.filePath);
    return *process.settings;
}

void DeploySettings::useFile(const QString& filePath)
{
    ProcessSettings& process = processSettings();
    const QMutexLocker lock(&process.mutex);
    process.filePath = filePath;
    process.settings.reset();
}

void DeploySettings::resetInstance()
{
    useFile({});
}

} // namespace auditra
