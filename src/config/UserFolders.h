#pragma once
// The per-user folder that holds a user's own copy of the configuration on a terminal server.
#include <QString>

namespace auditra {

// The name of the folder that holds the program's folder, blanks written as "_"; empty when there
// is none. For the program folder "\\srv\Prefeitura X\VEXO_8\" it is "Prefeitura_X".
// programFolder ends with the workstation's separator.
QString installationFolderName(const QString& programFolder);

// appData + sep + "Quintara" + sep + [installationFolder + sep] + "VEXO_8" + sep, where sep is
// "/" when appData holds a "/", else "\".
QString perUserSuiteFolder(const QString& appData, const QString& installationFolder);

} // namespace auditra
