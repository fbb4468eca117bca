/*
 * Tells the suite where its configuration files, per-user copies, databases and folders are,
 * working out every answer from one HostContext: the executable path, the installed configuration
 * folders, an environment lookup and the maker's domain. One Locations per process lives behind a
 * function-local pointer that instance() fills on first use and that setInstance, resetInstance
 * and useConfigFolder replace, and the free functions at the end forward to it. In
 * terminal-services mode a configuration file is copied once into the user's suite folder and read
 * from there afterwards. caminhoBase reads VEXO.INI, has the kind code resolved as text, then
 * creates any folder that kind needs.
 */
#include "config/Locations.h"

#include "config/DeploySettings.h"
#include "config/FileNames.h"
#include "config/LocationResolver.h"
#include "config/SuiteSettings.h"
#include "config/UserFolders.h"
#include "config/VexoIni.h"
#include "core/Exceptions.h"
#include "platform/PathConventions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>
#include <utility>

namespace auditra {

namespace {

const QString kConfigFileName = QStringLiteral("VEXO.INI");
const QString kSection = QStringLiteral("VEXO");
const QString kYes = QStringLiteral("S");

// Being function-local, the pointer is initialised on the first call, and every accessor shares
// this one slot.
std::unique_ptr<Locations>& processLocations()
{
    static std::unique_ptr<Locations> locations;
    return locations;
}

void ensureFolder(const QString& folder)
{
    // QDir().mkpath also creates any missing parent folders; a failure surfaces as
    // auditra::Exception rather than as a false return.
    if (!QDir(folder).exists() && !QDir().mkpath(folder))
        throw Exception(QStringLiteral("Não é possível criar o diretório: ") + folder);
}

// Creates userFolder and copies the program folder's file into it, never over an existing one.
bool copyToUserFolder(const QString& programFolder, const QString& userFolder, const QString& fileName)
{
    // An empty userFolder stops before any folder is made. userFolder ends with a separator, so
    // appending the name forms the target path; QFile::copy fails when that target already exists.
    return !userFolder.isEmpty() && QDir().mkpath(userFolder)
        && QFile::copy(filePathIgnoringCase(programFolder, fileName), userFolder + fileName);
}

} // namespace

Locations::Locations(HostContext context) : m_context(std::move(context)) {}

Locations& Locations::instance()
{
    auto& locations = processLocations();
    // Tests that called resetInstance get a fresh system-built instance here on their next call.
    if (!locations)
        locations = std::make_unique<Locations>(HostContext::system());
    return *locations;
}

void Locations::setInstance(HostContext context)
{
    processLocations() = std::make_unique<Locations>(std::move(context));
}

void Locations::resetInstance()
{
    processLocations().reset();
}

void Locations::setExceptionHandlerInstaller(std::function<void()> installer)
{
    m_installExceptionHandler = std::move(installer);
}

QString Locations::camIniSistema(const QString& fileName) const
{
    // The installer runs on every call, not only the first. A program named "TARVO_SERVIDOR" with
    // no extension becomes "tarvo_servidor" in nomeExe and skips it.
    if (nomeExe() != QStringLiteral("tarvo_servidor") && m_installExceptionHandler)
        m_installExceptionHandler();
    return configFolder(fileName);
}

QString Locations::configFolder(const QString& fileName) const
{
    // Passing true lets the install flag in VEXO.INI add the installation-folder level to the
    // per-user path.
    return perUserFolder(fileName, true);
}

QString Locations::camIniUsr() const
{
    const QString fileName = QStringLiteral("system.ini");
    // A program folder such as "C:\Apps\Log\" holds no "VEXO", so system.ini is read straight from
    // the source folder; otherwise the per-user rules apply with the install flag ignored.
    if (!programFolder().toUpper().contains(QStringLiteral("VEXO")))
        return sourceFolder(fileName);
    return perUserFolder(fileName, false);
}

QString Locations::perUserFolder(const QString& fileName, bool installFlagCounts) const
{
    QString source = sourceFolder(fileName);
    // Outside terminal-services mode no per-user copy exists, and every user reads the shared
    // source.
    if (!terminalServices())
        return source;
    // The ini is always VEXO.INI, whatever fileName is, because it holds the install flag.
    const VexoIni ini(sourceFolder(kConfigFileName) + kConfigFileName);

    // Without an application-data folder the file name alone is looked for, in the current folder.
    const QString userFolder = userSuiteFolder(ini, installFlagCounts);

    // A copy the user already has is kept and is never refreshed from the source; if the copy
    // cannot be made, the shared file is used instead.
    if (!fileExistsIgnoringCase(userFolder, fileName) && !copyToUserFolder(source, userFolder, fileName))
        return source;
    return fileExistsIgnoringCase(userFolder, fileName) ? userFolder : source;
}

QString Locations::userSuiteFolder(const VexoIni& ini, bool installFlagCounts) const
{
    // The flag must read exactly "S", so "s" and the default "N" both leave it off.
    const bool installFlag = installFlagCounts
        && ini.readString(kSection, QStringLiteral("TERMINAL_SERVICES_INSTALL_QUINTARA_CIDADE_VEXO_EXES"),
                          QStringLiteral("N"))
            == kYes;
    const QString appData = appDataFolder();
    // For the program folder "\\srv\Prefeitura X\VEXO_8\" with the flag set, the user folder
    // becomes appData\Quintara\Prefeitura_X\VEXO_8\; without the flag or the maker's domain the
    // Prefeitura_X level is left out.
    const QString installation = installFlag || userDomainIsMakers() ? installationFolderName(programFolder())
                                                                     : QString();
    // An application-data value made only of blanks counts as missing.
    return appData.trimmed().isEmpty() ? QString() : perUserSuiteFolder(appData, installation);
}

bool Locations::terminalServices() const
{
    // VEXO.INI is read again on every call, so an edit to it takes effect without a restart.
    const VexoIni ini(sourceFolder(kConfigFileName) + kConfigFileName);
    return ini.readString(kSection, QStringLiteral("TERMINAL_SERVICES"), QStringLiteral("N")) == kYes;
}

QString Locations::userFilesFolder() const
{
    const bool terminal = terminalServices();
    const ConfigFolders& installed = m_context.configFolders;
    // A plain station whose program is not installed writes next to the program.
    if (!terminal && !installed.installed())
        return programFolder();
    // An installed program's folder is no place for the user's files either.
    QString folder = terminal ? userSuiteFolder(VexoIni(sourceFolder(kConfigFileName) + kConfigFileName), true)
                              : installed.user;
    if (folder.isEmpty())
        throw Exception(QStringLiteral("A pasta do usuário não foi encontrada."));
    ensureFolder(folder);
    return folder;
}

QString Locations::caminhoBase(const QString& code) const
{
    // Going through camIniSistema means the exception-handler installer may run here and the
    // user's own VEXO.INI copy is the one read.
    const VexoIni ini(camIniSistema(kConfigFileName) + kConfigFileName);
    const ResolvedLocation location = resolveLocation(SuiteSettings::read(ini), code);
    // The resolver only names the folder; creating it here is what may throw auditra::Exception.
    if (!location.folderToCreate.isEmpty())
        ensureFolder(location.folderToCreate);
    return location.text;
}

QString Locations::GetEnvVarValue(const QString& name) const
{
    // A context without an environment function reads every variable as unset.
    return m_context.environmentValue ? m_context.environmentValue(name) : QString();
}

QString Locations::nomeExe() const
{
    QString name = QFileInfo(m_context.executablePath).fileName().toLower();
    const QString extension = fileExtension(name);
    if (!extension.isEmpty())
        name.remove(extension);
    return name.trimmed();
}

QString Locations::programFolder() const
{
    // For an executable at C:/Suite/prog.exe this yields "C:\Suite\" on Windows.
    return QDir::toNativeSeparators(QFileInfo(m_context.executablePath).absolutePath()) + kWorkstationSeparator;
}

QString Locations::sourceFolder(const QString& fileName) const
{
    const ConfigFolders& installed = m_context.configFolders;
    return installed.installed() ? installed.holding(fileName) : programFolder();
}

QString Locations::appDataFolder() const
{
    // Lookups go through GetEnvVarValue, so a test's HostContext environment decides APPDATA too.
    return userAppDataFolder([this](const QString& name) { return GetEnvVarValue(name); });
}

bool Locations::userDomainIsMakers() const
{
    // An empty maker's domain must not match a workstation that has no domain.
    const QString makerDomain = m_context.makerDomain.trimmed().toUpper();
    // Both sides are trimmed and upper-cased, so " quintara" matches "QUINTARA".
    return !makerDomain.isEmpty() && GetEnvVarValue(QStringLiteral("USERDOMAIN")).trimmed().toUpper() == makerDomain;
}

QString camIniSistema(const QString& fileName)
{
    return Locations::instance().camIniSistema(fileName);
}

QString camIniUsr()
{
    return Locations::instance().camIniUsr();
}

QString caminhoBase(const QString& code)
{
    return Locations::instance().caminhoBase(code);
}

QString GetEnvVarValue(const QString& name)
{
    return Locations::instance().GetEnvVarValue(name);
}

QString nomeExe()
{
    return Locations::instance().nomeExe();
}

void useConfigFolder(const QString& dir)
{
    HostContext context = HostContext::system();
    // Only the folder part of the executable path changes, so programFolder becomes dir while
    // nomeExe stays the same.
    context.executablePath = QDir(dir).absoluteFilePath(QFileInfo(context.executablePath).fileName());
    // With the installed folders emptied, they no longer take precedence over dir.
    context.configFolders = {};
    Locations::setInstance(context);
    // qEnvironmentVariableIsEmpty is true both for an unset variable and for one set to nothing.
    if (qEnvironmentVariableIsEmpty("AUDITRA_DEPLOY"))
        DeploySettings::useFile(QDir(dir).absoluteFilePath(QStringLiteral("deploy.ini")));
}

} // namespace auditra
