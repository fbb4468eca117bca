#pragma once
// Whether a debugger watches this process: a development run fills the user identity from the
// database, and only under a debugger does the exception handler explain an access violation.
// This header is the platform-neutral face; DebuggerPresenceLinux.cpp answers from the kernel's
// view of the process.
namespace auditra {

// Whether a debugger is attached to this process.
bool runningUnderDebugger();

} // namespace auditra
