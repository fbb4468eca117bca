/*
 * Answers with a fixed module number, never reading the file name.
 */
#include "host/ModuloDoExecutavel.h"

namespace auditra {

QString ModuloDoExecutavel([[maybe_unused]] const QString& fileName)
{
    return QStringLiteral("0");
}

} // namespace auditra
