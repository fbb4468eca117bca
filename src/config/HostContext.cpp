#include "config/HostContext.h"

#include "config/DeploySettings.h"
#include "platform/OwnExecutable.h"

#include <QCoreApplication>

namespace auditra {

QString runningExecutablePath()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    // Before the application object exists (tools, early start-up) the system names the file.
    return ownExecutablePath();
}

QString processEnvironmentValue(const QString& name)
{
    return qEnvironmentVariable(name.toLocal8Bit().constData());
}

HostContext HostContext::system()
{
    const QString program = runningExecutablePath();
    return {program, processEnvironmentValue, DeploySettings::instance().makerDomain(),
            ConfigFolders::of(program, processEnvironmentValue)};
}

} // namespace auditra
