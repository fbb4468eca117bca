#pragma once
// The running program's own file, also before the application object exists (tools, early
// start-up). This header is the platform-neutral face; OwnExecutableLinux.cpp asks the kernel.
#include <QString>

namespace auditra {

// The absolute path of the running program's file, with links resolved; empty when the system
// cannot tell.
QString ownExecutablePath();

} // namespace auditra
