/*
 * Formats the system connection's parameters for display, hiding the user and the password
 * whatever their values.
 */
#include "errors/SystemConnection.h"

#include <QStringList>

namespace auditra {
QString maskedParameterList(const fb::ConnectionParams& params)
{
    const QString hidden = QStringLiteral("***********");
    // The pairs keep a fixed order and are joined by CR, which the message box shows as separate
    // lines.
    return QStringList{
        QStringLiteral("database=") + params.database, QStringLiteral("user=") + hidden,
        QStringLiteral("password=") + hidden,          QStringLiteral("role=") + params.role,
        QStringLiteral("charset=") + params.charset,   QStringLiteral("dialect=") + QString::number(params.dialect),
    }
        .join(u'\r');
}

} // namespace auditra
