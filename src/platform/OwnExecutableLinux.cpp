#include "platform/OwnExecutable.h"

#include <QFileInfo>

namespace auditra {

// /proc/self/exe links to the file the kernel started.
QString ownExecutablePath()
{
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

} // namespace auditra
