#pragma once
// The follow mode of the command-line search: the search's records as JSON lines, every record
// after the checkpoint's key in key order, then the new ones as they arrive, for as long as the
// program runs.
//
// Each poll asks the server for the newest key past the last one read, an indexed look at the
// primary key's newest entries. Its reads wait for a transaction still writing a row among them
// to end (Isolation::ReadCommittedAfterWriters): the keys come from a sequence when each row is
// inserted, and a transaction may commit a row after a later row of another one; reading past
// such a row would lose it for good. When new rows are there, the search runs over the keys up to
// that newest one, in batches, each written out, flushed and then recorded in the checkpoint, so
// a restart goes on from there with no record lost and none repeated. A lost server is retried,
// ever more seldom, with a word on standard error each time.
#include "app/cli/FollowCheckpoint.h"
#include "app/output/LogJsonWriter.h"
#include "core/StopRequest.h"
#include "data/LogQuery.h"
#include "data/fb/Intercept.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

namespace auditra {

namespace fb {
class Connection;
}

struct FollowSettings {
    QString checkpoint;                       // the checkpoint file
    std::chrono::milliseconds interval{5000}; // between polls
    std::optional<qint64> afterKey;           // where to start when there is no checkpoint yet
};

class LogFollower {
public:
    // The follower uses `connection` alone; it is open, and changes its transactions' isolation.
    // `write` and `flush` put the output through and raise on failure; `tell` writes a line to
    // standard error.
    LogFollower(fb::Connection& connection, const LogQuery& search, const FollowSettings& settings, StopRequest& stop,
                std::function<void(QByteArrayView)> write, std::function<void()> flush,
                std::function<void(const QString&)> tell);

    // Runs until `stop` is requested (a termination signal, from another thread): a batch being
    // written ends after its current block, flushed and recorded; a poll under way on the server
    // is cancelled, a pause between polls cut short. Raises on the checkpoint's failures, on a
    // failed output and on database errors other than a lost server.
    void run();

private:
    std::optional<qint64> newestKey();
    // Writes out the next batch of records after m_after up to `newest`, and records the key up
    // to which every record is out.
    void writeBatch(qint64 newest);
    // The records written are out: flushed, and the key reached recorded.
    void finishBatch(std::optional<qint64> reached);
    // Waits `span`, or less when a stop is requested meanwhile.
    void pause(std::chrono::milliseconds span);

    fb::Connection& m_connection;
    LogQuery m_search;
    FollowSettings m_settings;
    StopRequest& m_stop;
    std::mutex m_pauseMutex;
    std::condition_variable m_pauseEnd;
    FollowCheckpoint m_checkpoint;
    LogJsonWriter m_json;
    std::function<void()> m_flush;
    std::function<void(const QString&)> m_tell;
    TFDQuery m_newest; // prepared once for every poll
    qint64 m_after;    // every record up to this key is out
};

} // namespace auditra
