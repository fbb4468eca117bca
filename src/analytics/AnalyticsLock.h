#pragma once
// The one lock of the analytics client's shared state (hit counter, last-hit time, identity
// values, collection URL, application name and version): the user-interface thread sets the user
// and records dispatch times while hit threads read them and count themselves. Recursive, because
// preparing a hit's parameters reads the application info under the same lock.
#include <QRecursiveMutex>

namespace auditra {

QRecursiveMutex& analyticsLock();

} // namespace auditra
