#pragma once
// The system database connection ("Conexao" of the system data module "dm") as the application's
// exception handler finds it to reopen it after a lost connection. The program names it once the
// module exists; while none is named, or the provider gives nullptr, there is nothing to reopen.
#include "data/fb/Connection.h"

#include <QString>

#include <functional>

namespace auditra {

void setSystemConnectionProvider(std::function<fb::Connection*()> provider);
fb::Connection* systemConnection();

// The connection's parameters, one name=value pair a line (separated by CR), the user name and the
// password replaced by eleven asterisks.
QString maskedParameterList(const fb::ConnectionParams& params);

} // namespace auditra
