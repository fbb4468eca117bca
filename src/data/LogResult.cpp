#include "data/LogResult.h"
#include "data/OperationProgress.h"
#include "data/fb/Intercept.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

namespace auditra {

void LogResult::setSearch(const LogQuery& search)
{
    m_search = search;
    fb::Query::setSql(search.sql());
}

QString LogRowBlock::log(int row) const
{
    QString text;
    return logInto(row, text) ? text : QString();
}

bool LogRowBlock::logInto(int row, QString& out) const
{
    if (m_rows.textInto(row, m_inlineColumn, out))
        return true;
    const auto longLog = m_longLogs.constFind(row);
    if (longLog == m_longLogs.cend())
        return false;
    out = *longLog;
    return true;
}

// Runs the bulk statement on the reader thread and hands its blocks to the consumer. Blocks go
// round between a free list and a ready queue, so at most kInFlight blocks (plus the one the
// cursor is filling) exist at any time, however many rows the search has.
class LogBlockReader {
public:
    LogBlockReader(fb::Connection& connection, const LogQuery& search) : m_connection(connection)
    {
        m_rows.setObjectName(QStringLiteral("LogRows"));
        m_rows.setConnection(&connection);
        m_rows.setRowsetSize(kBlockRows);
        m_rows.setSql(search.sqlWithInlineLogs());
        for (int i = 0; i < kInFlight; ++i)
            m_free.push_back(std::make_unique<LogRowBlock>());
    }

    void run(const std::function<void(const LogRowBlock&)>& consume, const std::function<bool()>& wanted)
    {
        std::thread reader([this] { read(); });
        try {
            for (;;) {
                std::unique_ptr<LogRowBlock> block = nextReady(wanted);
                if (!block)
                    break;
                const bool last = block->m_last;
                consume(*block);
                giveBack(std::move(block));
                if (last)
                    break;
            }
        } catch (...) {
            stopAndJoin(reader, true);
            throw;
        }
        stopAndJoin(reader, false);
        if (m_error)
            std::rethrow_exception(m_error);
    }

private:
    // The blocks in flight and the one being fetched each keep their own memory, which the system
    // must hand over page by page the first time: small blocks keep that cost low for a short
    // output, and a hand-over costs the reader and the writer far less than a row's fetch.
    static constexpr int kBlockRows = 256;
    static constexpr int kInFlight = 2;
    static constexpr std::chrono::milliseconds kWaitTick{50};

    void read()
    {
        try {
            m_rows.open(); // fetches the first block
            const int logColumn = m_rows.checkedFieldIndex(QStringLiteral("LOG"));
            const int inlineColumn = m_rows.checkedFieldIndex(kLogTextColumn);
            for (bool first = true;; first = false) {
                if (!first)
                    m_rows.fetchMore();
                std::unique_ptr<LogRowBlock> block = nextFree();
                if (!block)
                    return;
                block->m_inlineColumn = inlineColumn;
                block->m_longLogs.clear();
                for (int row = 0; row < m_rows.recordCount(); ++row)
                    if (m_rows.isNull(row, inlineColumn) && !m_rows.isNull(row, logColumn))
                        block->m_longLogs.insert(row, m_rows.value(row, logColumn).toString());
                m_rows.exchangeRows(block->m_rows);
                const bool last = m_rows.fetchedAll();
                block->m_last = last;
                const std::lock_guard lock(m_mutex);
                m_ready.push_back(std::move(block));
                m_changed.notify_all();
                if (last)
                    break;
            }
            m_rows.close();
        } catch (...) {
            const std::lock_guard lock(m_mutex);
            m_error = std::current_exception();
            m_changed.notify_all();
        }
    }

    std::unique_ptr<LogRowBlock> nextFree()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_stop || !m_free.empty(); });
        if (m_stop)
            return nullptr;
        std::unique_ptr<LogRowBlock> block = std::move(m_free.front());
        m_free.pop_front();
        return block;
    }

    // Null when the reader failed and every block it finished has been consumed. While the block
    // is not there, `wanted` is asked now and then; a no raises EOperationCancelled.
    std::unique_ptr<LogRowBlock> nextReady(const std::function<bool()>& wanted)
    {
        std::unique_lock lock(m_mutex);
        const auto arrived = [this] { return m_error || !m_ready.empty(); };
        while (!arrived()) {
            if (!wanted) {
                m_changed.wait(lock, arrived);
                break;
            }
            if (m_changed.wait_for(lock, kWaitTick, arrived))
                break;
            lock.unlock();
            if (!wanted())
                throw EOperationCancelled();
            lock.lock();
        }
        if (m_ready.empty())
            return nullptr;
        std::unique_ptr<LogRowBlock> block = std::move(m_ready.front());
        m_ready.pop_front();
        return block;
    }

    void giveBack(std::unique_ptr<LogRowBlock> block)
    {
        const std::lock_guard lock(m_mutex);
        m_free.push_back(std::move(block));
        m_changed.notify_all();
    }

    // The reader ends after the block it is fetching; when the consumer gave up, the statement
    // still running is cancelled on the server instead, and the request forgotten afterwards so
    // that it cannot reach the connection's next statement.
    void stopAndJoin(std::thread& reader, bool abandon)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
            m_changed.notify_all();
        }
        if (abandon)
            m_connection.cancelOperation();
        reader.join();
        if (abandon)
            m_connection.clearCancel();
    }

    fb::Connection& m_connection;
    TFDQuery m_rows;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::unique_ptr<LogRowBlock>> m_free;
    std::deque<std::unique_ptr<LogRowBlock>> m_ready;
    bool m_stop = false;
    std::exception_ptr m_error;
};

void forEachLogBlock(fb::Connection& connection, const LogQuery& search,
                     const std::function<void(const LogRowBlock&)>& consume, const std::function<bool()>& wanted)
{
    connection.open(); // on this thread, which may have to find the database first
    LogBlockReader reader(connection, search);
    reader.run(consume, wanted);
}

void forEachLogBlock(const LogResult& result, const std::function<void(const LogRowBlock&)>& consume,
                     const std::function<bool()>& wanted)
{
    if (!result.connection())
        throw EFDException(QStringLiteral("%1: Connection not defined").arg(result.objectName()));
    forEachLogBlock(*result.connection(), result.search(), consume, wanted);
}

void forEachLogRow(const LogResult& result, const LogRowVisitor& visit, const std::function<bool()>& wanted)
{
    forEachLogBlock(
        result,
        [&visit](const LogRowBlock& block) {
            for (int row = 0; row < block.size(); ++row)
                visit(block.rows(), row, block.log(row));
        },
        wanted);
}

} // namespace auditra
