#pragma once
// SIGTERM and SIGINT (a shutdown, kill, Ctrl+C) for our programs.
//
// The Firebird client installs its own handlers for both at the process's first attachment
// (whether or not it succeeds), and its handler shuts down every attachment and lets the program
// go on: each later call then fails with "connection shutdown", and the program never reconnects.
// So our handling is installed again once the first attachment was made (takeBack), which
// replaces the client's: a program then ends its own way, closing its attachments as it always
// does.
#include <functional>
#include <memory>

namespace auditra {

// For a program with an event loop: each signal is handed to the handler on the thread that
// created this object, from its event loop (the signal handler itself only writes the signal's
// number to a pipe, which is all a signal handler may safely do). One object at a time.
class TerminationSignals {
public:
    explicit TerminationSignals(std::function<void(int signal)> handler);
    ~TerminationSignals(); // the default actions again
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // Installs the handlers again, after the Firebird client replaced them.
    void takeBack();

    class Impl;

private:
    std::unique_ptr<Impl> d;
};

// For a program without an event loop: the signals end the process at once with their default
// action (an exit status of 128 + the signal's number), taken back from the Firebird client.
void endOnTerminationSignals();

} // namespace auditra
