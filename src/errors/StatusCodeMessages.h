#pragma once
// The advice for the database client's status codes, as a database-client error carries them.
#include "errors/ErrorAdvice.h"

#include <QString>

#include <optional>

namespace auditra {

// The text for status code code of an error whose message is message; none for a code the table
// does not know.
std::optional<QString> statusCodeMessage(qint64 code, const QString& message, const SupportContact& support);

} // namespace auditra
