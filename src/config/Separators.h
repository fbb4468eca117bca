#pragma once
// Path separators of the location texts.
#include <QChar>

namespace auditra {

// The workstation's separator (L). The suite's workstations run Windows, where it is "\". On a
// Linux workstation the folders seen from it (the program's folder, Diretorio_Servidor and every
// folder built on them) are Linux paths, so there it is "/". The server's separator is chosen by
// the configuration instead (SuiteSettings::serverSeparator).
#ifdef Q_OS_WIN
inline constexpr QChar kWorkstationSeparator = u'\\';
#else
inline constexpr QChar kWorkstationSeparator = u'/';
#endif

} // namespace auditra
