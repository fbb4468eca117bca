#pragma once
// Where the suite's configuration files are read from and where its databases and folders are.
//
// The configuration file VEXO.INI lies in the program's folder (for an installed program: see
// ConfigFolders.h); in terminal-services mode (TERMINAL_SERVICES=S) each user reads a private copy
// made on first use under the roaming application-data folder. caminhoBase turns a location kind
// code into a connection string or a folder, creating folders some kinds require.
//
// Environment on platforms without Windows' variables: APPDATA, when unset, stands for
// $XDG_CONFIG_HOME, else $HOME/.config (empty when neither is set); USERDOMAIN has no stand-in, so
// an unset USERDOMAIN never equals the maker's domain.
//
// Used from the user-interface thread: camIniSistema installs the application's exception
// handler.
#include "config/HostContext.h"

#include <QString>

#include <functional>

namespace auditra {

class VexoIni;

class Locations {
public:
    explicit Locations(HostContext context);

    // The locators of this process, built from HostContext::system() on first use.
    static Locations& instance();
    // Points the process's locators at another program folder and environment (tests). Both this
    // and resetInstance drop an installed exception-handler installer.
    static void setInstance(HostContext context);
    static void resetInstance();

    // The application's exception-handler install, run by camIniSistema unless this program is the
    // suite's server ("tarvo_servidor").
    void setExceptionHandlerInstaller(std::function<void()> installer);

    // The folder, ending with a separator, from which the configuration file fileName is read.
    QString camIniSistema(const QString& fileName) const;
    // camIniSistema without installing the exception handler (for the audit-session writer).
    QString configFolder(const QString& fileName) const;
    // The folder, ending with a separator, where the log viewer's "system.ini" is looked for.
    QString camIniUsr() const;
    // The connection string or folder of a location kind code; see LocationResolver.h. Raises
    // auditra::Exception when a folder the kind requires cannot be created.
    QString caminhoBase(const QString& code) const;
    // The value of a process environment variable, empty when it is not set.
    QString GetEnvVarValue(const QString& name) const;
    // The program's file name in lower case, its extension removed, trimmed.
    QString nomeExe() const;
    // The program's folder, ending with the workstation's separator.
    QString programFolder() const;
    // The folder the configuration file fileName is read from before any per-user copy: the
    // program's, or an installed program's user or machine folder.
    QString sourceFolder(const QString& fileName) const;
    // True in terminal-services mode, where every user of the server shares the program's folder.
    bool terminalServices() const;
    // Where files the user saves (the exported Log.xml) go: the program's folder on a station; in
    // terminal-services mode the user's own folder, the one that holds the user's VEXO.INI;
    // otherwise for an installed program the user's configuration folder. Created when missing.
    // Raises auditra::Exception when the user has no such folder, rather than falling back to a
    // shared one.
    QString userFilesFolder() const;

private:
    QString perUserFolder(const QString& fileName, bool installFlagCounts) const;
    // The user's own suite folder in terminal-services mode; empty without an application-data
    // folder.
    QString userSuiteFolder(const VexoIni& ini, bool installFlagCounts) const;
    QString appDataFolder() const;
    bool userDomainIsMakers() const;

    HostContext m_context;
    std::function<void()> m_installExceptionHandler;
};

// The locators of this process (Locations::instance()).
QString camIniSistema(const QString& fileName);
QString camIniUsr();
QString caminhoBase(const QString& code);
QString GetEnvVarValue(const QString& name);
QString nomeExe();

// For the command-line tools: the program's folder for configuration purposes becomes dir, so
// VEXO.INI, system.ini and, unless AUDITRA_DEPLOY names another, deploy.ini are read there, also
// by an installed program.
void useConfigFolder(const QString& dir);

} // namespace auditra
