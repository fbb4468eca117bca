#include "config/HostContext.h"

#include "config/DeploySettings.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace auditra {

QString runningExecutablePath()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    // Before the application object exists (tools, early start-up) Linux names the file here.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

HostContext HostContext::system()
{
    return {runningExecutablePath(), [](const QString& name) { return qEnvironmentVariable(name.toLocal8Bit().constData()); },
            DeploySettings::instance().makerDomain()};
}

} // namespace auditra
