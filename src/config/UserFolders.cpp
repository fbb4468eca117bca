#include "config/UserFolders.h"

#include "platform/PathConventions.h"

#include <QStringList>

namespace auditra {

QString installationFolderName(const QString& programFolder)
{
    QString path = programFolder;
    const QStringList parts = path.replace(u' ', u'_').trimmed().split(kWorkstationSeparator);
    // The trailing separator yields an empty last part, so the third from the end is the parent.
    return parts.size() > 2 ? parts.at(parts.size() - 3).trimmed() : QString();
}

QString perUserSuiteFolder(const QString& appData, const QString& installationFolder)
{
    const QChar separator = appData.contains(u'/') ? u'/' : u'\\';
    const QString installationLevel = installationFolder.isEmpty() ? QString() : installationFolder + separator;
    return appData + separator + QStringLiteral("Quintara") + separator + installationLevel + QStringLiteral("VEXO_8")
        + separator;
}

} // namespace auditra
