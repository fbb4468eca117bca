/*
 * Recognises a lost server connection from the error's words or from its status codes, and builds
 * the Portuguese text shown for it.
 */
#include "errors/ConnectionLoss.h"

#include <algorithm>
#include <array>

namespace auditra {

bool messageSaysConnectionLost(const QString& message)
{
    // Case-insensitive, so the client's mixed-case wording matches.
    return message.contains(QStringLiteral("UNABLE TO COMPLETE"), Qt::CaseInsensitive);
}

bool statusCodesSayConnectionLost(const QList<qint64>& statusCodes)
{
    static constexpr std::array<qint64, 6> kLost = {
        335544721, // isc_network_error
        335544726, // isc_net_read_err
        335544727, // isc_net_write_err
        335544741, // isc_lost_db_connection
        335544856, // isc_att_shutdown
        335544528, // isc_shutdown
    };
    // One matching code anywhere in the list is enough; an empty list says nothing is lost.
    for (const qint64 code : statusCodes)
        if (std::find(kLost.begin(), kLost.end(), code) != kLost.end())
            return true;
    return false;
}

QString connectionFailureText(const QString& message)
{
    return QStringLiteral("FALHA DE CONEXÃO. TENTE NOVAMENTE!!") + message;
}

} // namespace auditra
