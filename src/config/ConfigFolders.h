#pragma once
// Where a program installed by the Debian package reads its configuration files.
//
// A program that runs from the package's program folder (/usr/bin) reads each of VEXO.INI,
// system.ini and deploy.ini from the user's own folder ($XDG_CONFIG_HOME/auditra/, else
// ~/.config/auditra/) when that folder holds it, else from the machine's (/etc/auditra/). A program
// run from anywhere else (a build tree, the suite's program folder) reads them from its own folder,
// as the suite's programs do on Windows; --config-dir makes the tools do the same with its folder.
#include <QString>

#include <functional>

namespace auditra {

struct ConfigFolders {
    // Where the package puts the programs and the machine's configuration, each ending with "/".
    struct Layout {
        QString programFolder;
        QString machineFolder;
    };
    // The layout this build was packaged for.
    static Layout packageLayout();

    // The folders of the program at executablePath (an absolute path), none unless it runs from
    // layout's program folder. environmentValue gives a variable's value, empty when unset.
    static ConfigFolders of(const QString& executablePath,
                            const std::function<QString(const QString& name)>& environmentValue,
                            const Layout& layout = packageLayout());

    QString user;    // ending with "/"; empty when the user has no home folder
    QString machine; // ending with "/"; empty for a program that is not installed

    bool installed() const { return !machine.isEmpty(); }
    // The folder the file fileName is read from: the user's when it holds a file of that name
    // (without regard to case), else the machine's.
    QString holding(const QString& fileName) const;
};

} // namespace auditra
