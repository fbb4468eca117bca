#pragma once
// How a long operation over the records of a result (the report, the export) tells how far it has
// come and learns that the user wants it stopped.
#include "core/Exceptions.h"

#include <QtGlobal>

#include <exception>
#include <functional>

namespace auditra {

// step is called on the thread that reads (see background), done on the operation's own; any may
// be left empty.
struct RecordProgress {
    // Told the number of records done so far; false asks the operation to stop, which it does by
    // raising EOperationCancelled.
    std::function<bool(qint64 records)> step;
    // Every record has been read; what follows (a preview, a message) is the operation's result.
    std::function<void()> done;
    // Starts the reading part of the operation (`work`, which calls step) on another thread and
    // returns at once; the calling thread goes on painting and taking the user's Esc. Once `work`
    // has ended, `then` gets what it raised (null when nothing) on the calling thread, and shows
    // the operation's result. `then` may also be dropped uncalled (the window that asked for the
    // operation has gone): what it holds must then let go of whatever it took. Left empty, the
    // work runs on the calling thread and `then` follows it.
    using Then = std::function<void(const std::exception_ptr& error)>;
    std::function<void(std::function<void()> work, Then then)> background;
};

// The user stopped the operation; nothing of it is kept.
class EOperationCancelled : public Exception {
public:
    EOperationCancelled() : Exception(QStringLiteral("Operação cancelada.")) {}
};

// Calls progress.step (when given): false when it says stop.
inline bool stillWanted(const RecordProgress& progress, qint64 records)
{
    return !progress.step || progress.step(records);
}

// The same, raising EOperationCancelled when it says stop.
inline void reportProgress(const RecordProgress& progress, qint64 records)
{
    if (!stillWanted(progress, records))
        throw EOperationCancelled();
}

// The reading part of an operation, where progress.background puts it, then what it leads to.
inline void runReading(const RecordProgress& progress, std::function<void()> work, RecordProgress::Then then)
{
    if (progress.background) {
        progress.background(std::move(work), std::move(then));
        return;
    }
    std::exception_ptr error;
    try {
        work();
    } catch (...) {
        error = std::current_exception();
    }
    then(error);
}

inline void reportDone(const RecordProgress& progress)
{
    if (progress.done)
        progress.done();
}

} // namespace auditra
