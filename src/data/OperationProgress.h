#pragma once
// How a long operation over the records of a result (the report, the export) tells how far it has
// come and learns that the user wants it stopped.
#include "core/Exceptions.h"

#include <QtGlobal>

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
    // Runs the reading part of the operation (`work`, which calls step) on another thread and
    // returns when it has ended, raising what it raised; meanwhile the calling thread paints and
    // takes the user's Esc. Left empty, the work runs on the calling thread.
    std::function<void(const std::function<void()>& work)> background;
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

// The reading part of an operation, where progress.background puts it.
inline void runReading(const RecordProgress& progress, const std::function<void()>& work)
{
    if (progress.background)
        progress.background(work);
    else
        work();
}

inline void reportDone(const RecordProgress& progress)
{
    if (progress.done)
        progress.done();
}

} // namespace auditra
