#include "config/ConfigFolders.h"

#include "config/FileNames.h"

#include <QDir>
#include <QFileInfo>

namespace auditra {

namespace {

QString withSlash(const QString& folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

// Symbolic links (/bin on a merged-/usr system) lead to the same folder.
bool sameFolder(const QString& a, const QString& b)
{
    const QString canonicalA = QFileInfo(a).canonicalFilePath();
    return !canonicalA.isEmpty() && canonicalA == QFileInfo(b).canonicalFilePath();
}

} // namespace

ConfigFolders::Layout ConfigFolders::packageLayout()
{
    // Set by the build from the package's prefix.
    return {QStringLiteral(AUDITRA_PACKAGE_PROGRAM_FOLDER), QStringLiteral(AUDITRA_PACKAGE_MACHINE_CONFIG_FOLDER)};
}

ConfigFolders ConfigFolders::of(const QString& executablePath,
                                const std::function<QString(const QString& name)>& environmentValue,
                                const Layout& layout)
{
    if (!sameFolder(QFileInfo(executablePath).absolutePath(), layout.programFolder))
        return {};
    QString configHome = environmentValue(QStringLiteral("XDG_CONFIG_HOME"));
    // The base directory specification asks to ignore a relative value.
    if (!QDir::isAbsolutePath(configHome)) {
        const QString home = environmentValue(QStringLiteral("HOME"));
        configHome = QDir::isAbsolutePath(home) ? withSlash(home) + QStringLiteral(".config") : QString();
    }
    return {configHome.isEmpty() ? QString() : withSlash(configHome) + QStringLiteral("auditra/"),
            withSlash(layout.machineFolder)};
}

QString ConfigFolders::holding(const QString& fileName) const
{
    return !user.isEmpty() && fileExistsIgnoringCase(user, fileName) ? user : machine;
}

} // namespace auditra
