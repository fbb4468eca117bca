#pragma once
// Whether this machine is online, for the usage statistics that are sent only then. On Linux the
// answer comes from Qt's network-information backend (NetworkManager or GLib's network monitor)
// when one is loaded and knows the state; otherwise the machine counts as online when it has a
// default route. Any failure of the check counts as offline. NetworkStateLinux.cpp answers.
#include <QByteArray>

namespace auditra {

// Loads the network-information backend, once. Call it on the user-interface thread with the
// application object alive: the backend lives on the thread that loads it and follows the
// system's changes through that thread's events. Without it isOnline() asks the routing table.
void watchNetworkState();

// Safe on any thread.
bool isOnline();

// Whether the kernel's routing tables (/proc/net/route and /proc/net/ipv6_route, as text) hold a
// usable default route through an interface other than the loopback.
bool routeTablesHaveDefaultRoute(const QByteArray& ipv4Table, const QByteArray& ipv6Table);

} // namespace auditra
