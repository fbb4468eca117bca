#pragma once
// The workstation's conventions for folders: its path separator and where each user's roaming
// application data lives. This header is the platform-neutral face; PathConventionsPosix.cpp holds
// the Linux and other POSIX answers.
#include <QChar>
#include <QString>

#include <functional>

namespace auditra {

// The workstation's separator (L). The suite's workstations run Windows, where it is "\". On a
// Linux workstation the folders seen from it (the program's folder, Diretorio_Servidor and every
// folder built on them) are Linux paths, so there it is "/". The server's separator is chosen by
// the configuration instead (SuiteSettings::serverSeparator).
extern const QChar kWorkstationSeparator;

// The roaming application-data folder of the user (Windows' APPDATA), read through
// environmentValue (empty for an unset variable) so that callers can substitute an environment.
// Empty when the workstation has none.
QString userAppDataFolder(const std::function<QString(const QString& name)>& environmentValue);

} // namespace auditra
