#pragma once
namespace auditra {

// Whether a debugger is attached to this process (Linux: a tracer in /proc/self/status).
bool runningUnderDebugger();

} // namespace auditra
