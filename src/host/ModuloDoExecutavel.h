#pragma once
#include <QString>

namespace auditra {

// The module number, as text, that a suite executable announces to the main module, by its file
// name. The suite numbers only the executables it builds itself; this program is not one of them,
// so every name it can run under gives "0".
QString ModuloDoExecutavel(const QString& fileName);

} // namespace auditra
