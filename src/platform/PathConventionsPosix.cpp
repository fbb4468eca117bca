#include "platform/PathConventions.h"

namespace auditra {

const QChar kWorkstationSeparator = u'/';

// Windows' APPDATA is honoured when set; otherwise it stands for $XDG_CONFIG_HOME, else
// $HOME/.config.
QString userAppDataFolder(const std::function<QString(const QString& name)>& environmentValue)
{
    QString appData = environmentValue(QStringLiteral("APPDATA"));
    if (!appData.isEmpty())
        return appData;
    QString configHome = environmentValue(QStringLiteral("XDG_CONFIG_HOME"));
    if (!configHome.isEmpty())
        return configHome;
    const QString home = environmentValue(QStringLiteral("HOME"));
    return home.isEmpty() ? QString() : home + QStringLiteral("/.config");
}

} // namespace auditra
