#pragma once
// The system database connection ("Conexao" of the system data module "dm") as the application's
// exception handler finds it to reopen it after a lost connection. The program gives the handler a
// source of it when it registers the handler; while the source gives nullptr (no module yet, or
// none any more) there is nothing to reopen.
#include "data/fb/Connection.h"

#include <QString>

#include <functional>

namespace auditra {

using SystemConnectionSource = std::function<fb::Connection*()>;

// The connection's parameters, one name=value pair a line (separated by CR), the user name and the
// password replaced by eleven asterisks.
QString maskedParameterList(const fb::ConnectionParams& params);

} // namespace auditra
