#pragma once
// SIGTERM and SIGINT for a program that works in batches, each of which must end whole (its output
// flushed, its progress recorded): outside a batch a signal ends the process at once with status
// 0, since nothing is half done then; inside one it is only noted, and the program ends its own
// way once the batch is done. Deciding between the two and doing it is all the handler does,
// which a signal handler may safely do at any moment, however long the program waits on a server.
namespace auditra::batchSignals {

// Installs the handlers; again once the Firebird client's first attachment replaced them (see
// TerminationSignals.h).
void install();

// A signal came while a batch was under way.
bool stopRequested();

// The span of one batch: a signal in it waits for its end. Not nested.
class Batch {
public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
};

} // namespace auditra::batchSignals
