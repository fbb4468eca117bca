#include "host/LerDebugDB.h"

#include "config/Locations.h"
#include "config/VexoIni.h"
#include "core/Exceptions.h"

namespace auditra {

QString LerDebugDB(const QString& valorIni, EntidadesTabDB& tabDB)
{
    const QString valor = valorIni.trimmed();
    try {
        if (!valor.isEmpty() && tabDB.existe(valor))
            return valor;
        const std::optional<QString> primeira = tabDB.primeira();
        return primeira ? primeira->trimmed() : valor;
    } catch (const EDatabaseError&) {
        return {};
    }
}

QString valorDebugDBConfigurado()
{
    return VexoIni(camIniSistema(QStringLiteral("VEXO.INI")) + QStringLiteral("Vexo.ini"))
        .readString(QStringLiteral("VEXO"), QStringLiteral("DebugDB"))
        .trimmed();
}

} // namespace auditra
