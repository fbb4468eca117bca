#pragma once
// The viewer program's whole run, from the application's creation to the end of its message loop.
#include <functional>

namespace auditra {

class ViewerProgram;

// Runs AuditraDB with its command line. `prepare`, when given, is handed the program's objects
// once they exist, before the main window is shown: the start-up benchmark watches the window
// through it.
int runViewer(int argc, char** argv, const std::function<void(ViewerProgram&)>& prepare = {});

} // namespace auditra
