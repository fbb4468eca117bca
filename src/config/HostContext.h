#pragma once
// What the locators take from the running process. The program uses HostContext::system(); tests
// substitute a program folder of their own and their own environment.
#include "config/ConfigFolders.h"

#include <QString>

#include <functional>

namespace auditra {

struct HostContext {
    QString executablePath;                                       // absolute path of the program file
    std::function<QString(const QString& name)> environmentValue; // empty when the variable is unset
    QString makerDomain;                                          // the maker's own Windows domain name
    ConfigFolders configFolders; // an installed program's; none: the program's own folder

    // The running program, the process environment, the deployment settings' maker_domain and,
    // when the program is installed, its configuration folders.
    static HostContext system();
};

// The absolute path of the running program, with or without an application object.
QString runningExecutablePath();

// The value of the process's environment variable name, empty when it is not set.
QString processEnvironmentValue(const QString& name);

} // namespace auditra
