#include "app/cli/LogFollower.h"

#include "core/ConnectionLoss.h"
#include "data/LogResult.h"
#include "data/OperationProgress.h"

#include <limits>

namespace auditra {
namespace {

using namespace std::chrono_literals;

constexpr qint64 kBeforeEveryKey = std::numeric_limits<qint64>::min();
// A batch ends with its checkpoint: small enough that a restart or a signal in the middle of a
// first run over a whole entity costs little, large enough that its statement costs nothing.
constexpr int kBatchRows = 10000;
constexpr std::chrono::seconds kLongestRetry = 60s;

QString oneLine(const QString& message)
{
    return QString(message).replace(QLatin1Char('\n'), QStringLiteral("; "));
}

bool serverLost(const EFDException& e)
{
    return statusCodesSayConnectionLost(e.statusCodes()) || dynamic_cast<const fb::EServerNoAnswer*>(&e);
}

} // namespace

LogFollower::LogFollower(fb::Connection& connection, const LogQuery& search, const FollowSettings& settings,
                         StopRequest& stop, std::function<void(QByteArrayView)> write, std::function<void()> flush,
                         std::function<void(const QString&)> tell)
    : m_connection(connection),
      m_search(search),
      m_settings(settings),
      m_stop(stop),
      m_checkpoint(settings.checkpoint),
      m_json(std::move(write)),
      m_flush(std::move(flush)),
      m_tell(std::move(tell)),
      m_after(kBeforeEveryKey)
{
    fb::TxOptions& tx = m_connection.txOptions();
    tx.isolation = fb::Isolation::ReadCommittedAfterWriters;
    // A poll that waits for a writer gives up after about an interval, says so and waits again.
    tx.lockTimeout = std::max<std::chrono::seconds>(1s, std::chrono::ceil<std::chrono::seconds>(settings.interval));
    m_newest.setObjectName(QStringLiteral("NewestKey"));
    m_newest.setConnection(&m_connection);
    m_newest.setSql(QStringLiteral("SELECT MAX(PK_LOG_DB) FROM LOG_DB WHERE PK_LOG_DB > :AFTER"));
}

void LogFollower::run()
{
    m_checkpoint.checkWritable();
    m_after = m_checkpoint.read().value_or(m_settings.afterKey.value_or(kBeforeEveryKey));
    const StopRequest::Canceller cancel(m_stop, [this] {
        m_connection.cancelOperation();
        const std::lock_guard lock(m_pauseMutex); // the pause sees the request, or is woken
        m_pauseEnd.notify_all();
    });
    std::chrono::seconds retry = 0s;
    bool waiting = false;
    while (!m_stop.requested()) {
        try {
            if (!m_connection.connected()) {
                m_connection.open();
                m_tell(QStringLiteral("Conexão com o servidor restabelecida."));
            }
            const std::optional<qint64> newest = newestKey();
            retry = 0s;
            waiting = false;
            while (newest && m_after < *newest && !m_stop.requested())
                writeBatch(*newest);
        } catch (const EOperationCancelled&) {
            if (m_stop.requested())
                return;
            throw;
        } catch (const EFDException& e) {
            if (m_stop.requested()) // the stop cancelled the statement
                return;
            if (fb::isLockConflict(e)) { // the wait took the lock timeout; the next poll waits again
                if (!std::exchange(waiting, true))
                    m_tell(QStringLiteral("Aguardando o fim de uma transação que grava no LOG_DB (%1).")
                               .arg(oneLine(e.message())));
                continue;
            }
            if (!serverLost(e))
                throw;
            retry = std::min(retry == 0s ? 1s : 2 * retry, kLongestRetry);
            m_tell(QStringLiteral("Conexão com o servidor perdida (%1). Nova tentativa em %2 s.")
                       .arg(oneLine(e.message()))
                       .arg(retry.count()));
            pause(retry);
            continue;
        }
        pause(m_settings.interval);
    }
}

void LogFollower::pause(std::chrono::milliseconds span)
{
    std::unique_lock lock(m_pauseMutex);
    m_pauseEnd.wait_for(lock, span, [this] { return m_stop.requested(); });
}

std::optional<qint64> LogFollower::newestKey()
{
    m_newest.params().setValue(QStringLiteral("AFTER"), m_after);
    m_newest.open();
    std::optional<qint64> newest;
    if (!m_newest.isNull(0, 0))
        newest = m_newest.value(0, 0).toLongLong();
    m_newest.close();
    return newest;
}

void LogFollower::writeBatch(qint64 newest)
{
    LogQuery batch = m_search;
    const QString range = (m_after == kBeforeEveryKey ? QString() : QStringLiteral("PK_LOG_DB > %1 AND ").arg(m_after))
        + QStringLiteral("PK_LOG_DB <= %1").arg(newest);
    batch.where = batch.where.trimmed().isEmpty() ? QStringLiteral(" WHERE %1 ").arg(range)
                                                  : batch.where + QStringLiteral(" AND (%1) ").arg(range);
    // Through the primary key, from the last key read: an index that the search's other
    // conditions could use would be read whole at every batch.
    batch.plan = QStringLiteral("PLAN (LOG_DB ORDER PK_LOG_DB)");
    batch.ordered = true;
    batch.first = kBatchRows;
    int rows = 0;
    try {
        forEachLogBlock(
            m_connection, batch,
            [&](const LogRowBlock& block) {
                m_json.writeBlock(block);
                rows += block.size();
                m_stop.check();
            },
            [this] { return !m_stop.requested(); });
    } catch (...) {
        finishBatch(m_json.lastKey()); // the records written before the stop or the failure are whole
        if (m_stop.requested())
            return;
        throw;
    }
    finishBatch(rows == kBatchRows ? m_json.lastKey().value_or(newest) : newest);
}

void LogFollower::finishBatch(std::optional<qint64> reached)
{
    m_json.flush();
    m_flush();
    if (!reached || *reached <= m_after)
        return;
    m_checkpoint.write(*reached);
    m_after = *reached;
}

} // namespace auditra
