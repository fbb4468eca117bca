#pragma once
// How the handler recognises a lost connection to the database server, and what it says about it.
#include <QList>
#include <QString>

namespace auditra {

// The client's words for a server it cannot reach ("Unable to complete network request to host").
bool messageSaysConnectionLost(const QString& message);

// Whether the status codes say the attachment is gone: the network failed under it (read, write,
// request), the connection was lost, an administrator ended it (DELETE FROM MON$ATTACHMENTS) or the
// database was shut down. Firebird 3 reports a broken link to a running attachment with these
// codes alone, without the words above.
bool statusCodesSayConnectionLost(const QList<qint64>& statusCodes);

// "FALHA DE CONEXÃO. TENTE NOVAMENTE!!" followed by the error's message.
QString connectionFailureText(const QString& message);

} // namespace auditra
