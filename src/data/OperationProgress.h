#pragma once
// How a long operation over the records of a result (the report, the export) tells how far it has
// come and learns that the user wants it stopped.
#include "core/Exceptions.h"

#include <QtGlobal>

#include <functional>

namespace auditra {

// Both called on the thread that runs the operation; either may be left empty.
struct RecordProgress {
    // Told the number of records done so far; false asks the operation to stop, which it does by
    // raising EOperationCancelled.
    std::function<bool(qint64 records)> step;
    // Every record has been read; what follows (a preview, a message) is the operation's result.
    std::function<void()> done;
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

inline void reportDone(const RecordProgress& progress)
{
    if (progress.done)
        progress.done();
}

} // namespace auditra
