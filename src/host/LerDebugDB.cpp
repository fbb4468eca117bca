/*
 * Picks the design-mode entity, falling back to the INI entry itself when TABDB has no rows.
 */
#include "host/LerDebugDB.h"

#include "config/Locations.h"
#include "config/VexoIni.h"
#include "core/Exceptions.h"

namespace auditra {

QString LerDebugDB(const QString& iniEntry, EntityTable& entityTable)
{
    QString entry = iniEntry.trimmed();
    try {
        if (!entry.isEmpty() && entityTable.contains(entry))
            return entry;
        const std::optional<QString> first = entityTable.first();
        // The first entity is trimmed like the entry.
        return first ? first->trimmed() : entry;
    } catch (const EDatabaseError&) {
        return {};
    }
}

QString configuredDebugDB()
{
    return VexoIni(camIniSistema(QStringLiteral("VEXO.INI")) + QStringLiteral("Vexo.ini"))
        .readString(QStringLiteral("VEXO"), QStringLiteral("DebugDB"))
        .trimmed();
}

} // namespace auditra
