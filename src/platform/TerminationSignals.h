#pragma once
// SIGTERM and SIGINT (a shutdown, kill, Ctrl+C) for our programs.
//
// The object blocks both signals in every thread and takes them on a thread of its own, so it is
// made in main before any other thread starts (threads inherit the blocked signals). Then:
// - whatever handlers a library installs never run: the Firebird client installs its own at the
//   first attachment, which shuts every attachment down and lets the program go on to fail with
//   "connection shutdown";
// - a signal is seen at any moment, while the main thread waits in a call that blocks (an
//   attachment to a silent server, a write to a full pipe, a message box) included.
// The thread is named "auditra-signals".
#include <chrono>
#include <functional>
#include <memory>

namespace auditra {

class TerminationSignals {
public:
    // onSignal runs on the signal thread for the first signal; it only hands the request over (a
    // flag, a statement cancelled on the server, a call posted to the main thread). When the
    // process still runs `grace` after that signal, or a second signal comes, it ends at once with
    // status 128 + the signal's number, as the signal's default action would end it.
    TerminationSignals(std::function<void(int signal)> onSignal, std::chrono::milliseconds grace);
    ~TerminationSignals(); // the signals are unblocked again
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // The number of the first signal received, 0 before any.
    int received() const;

    class Impl;

private:
    std::unique_ptr<Impl> d;
};

// The exit status of a program ended by `signal` (128 + its number), as shells report it.
int statusOfSignal(int signal);

// Ends the process at once with statusOfSignal(signal), running no destructor and no exit handler
// (the main thread may be anywhere). Safe on any thread.
[[noreturn]] void endBySignal(int signal);

} // namespace auditra
