#pragma once
// What the locators take from the running process. The program uses HostContext::system(); tests
// substitute a program folder of their own and their own environment.
#include <QString>

#include <functional>

namespace auditra {

struct HostContext {
    QString executablePath;                                       // absolute path of the program file
    std::function<QString(const QString& name)> environmentValue; // empty when the variable is unset
    QString makerDomain;                                          // the maker's own Windows domain name

    // The running program, the process environment and the deployment settings' maker_domain.
    static HostContext system();
};

// The absolute path of the running program, with or without an application object.
QString runningExecutablePath();

} // namespace auditra
