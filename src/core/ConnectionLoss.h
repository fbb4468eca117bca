#pragma once
// How a lost connection to the database server is recognised.
// Header-only, so that the data layer can use the same codes without linking the handler.
#include <QList>
#include <QString>

#include <algorithm>
#include <array>

namespace auditra {

// The client's words for a server it cannot reach ("Unable to complete network request to host").
inline bool messageSaysConnectionLost(const QString& message)
{
    return message.contains(QStringLiteral("UNABLE TO COMPLETE"), Qt::CaseInsensitive);
}

// Whether the status codes say the attachment is gone: the network failed under it (request, read,
// write), the connection was lost, an administrator ended it (DELETE FROM MON$ATTACHMENTS) or the
// database was shut down. Firebird 3 reports a broken link to a running attachment with these
// codes alone, without the words above.
inline bool statusCodesSayConnectionLost(const QList<qint64>& statusCodes)
{
    static constexpr std::array<qint64, 6> kLost = {
        335544721, // isc_network_error
        335544726, // isc_net_read_err
        335544727, // isc_net_write_err
        335544741, // isc_lost_db_connection
        335544856, // isc_att_shutdown
        335544528, // isc_shutdown
    };
    return std::any_of(statusCodes.begin(), statusCodes.end(),
                       [](qint64 code) { return std::find(kLost.begin(), kLost.end(), code) != kLost.end(); });
}

} // namespace auditra
