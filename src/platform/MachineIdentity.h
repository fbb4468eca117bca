#pragma once
// Who and where this process runs, as an audit session describes it: the computer's name as
// Windows networking shows it, the address its own name resolves to, and the logged-on user.
// MachineIdentityPosix.cpp answers from the host name, the resolver and the process's user.
#include <QString>

#include <optional>

namespace auditra {

// The host name as a NetBIOS name: at most 15 characters, upper case; empty when unknown.
QString netBiosComputerName();

// The last IPv4 address the host's own name resolves to, dotted; empty when it does not resolve.
QString ownIPv4Address();

// The logged-on user's name when it fits a buffer of bufferSize characters (terminator
// included); nothing when it cannot be read or is longer.
std::optional<QString> loggedOnUserName(int bufferSize);

} // namespace auditra
