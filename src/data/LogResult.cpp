#include "data/LogResult.h"
#include "data/fb/Intercept.h"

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

// Runs the bulk statement and hands its blocks from the reader thread to the consumer. Blocks go
// round between a free list and a ready queue, so at most kInFlight blocks (plus the one the
// cursor is filling) exist at any time, however many rows the search has.
class LogBlockReader {
public:
    LogBlockReader(fb::Connection& connection, const LogQuery& search)
    {
        m_rows.setObjectName(QStringLiteral("LogRows"));
        m_rows.setConnection(&connection);
        m_rows.setRowsetSize(kBlockRows);
        m_rows.setSql(search.sqlWithInlineLogs());
        m_rows.open(); // the statement's errors reach the caller before any thread starts
        m_logColumn = m_rows.checkedFieldIndex(QStringLiteral("LOG"));
        m_inlineColumn = m_rows.checkedFieldIndex(kLogTextColumn);
        for (int i = 0; i < kInFlight; ++i)
            m_free.push_back(std::make_unique<LogRowBlock>());
    }

    void run(const std::function<void(const LogRowBlock&)>& consume)
    {
        std::thread reader([this] { read(); });
        try {
            for (;;) {
                std::unique_ptr<LogRowBlock> block = nextReady();
                if (!block)
                    break;
                const bool last = block->m_last;
                consume(*block);
                giveBack(std::move(block));
                if (last)
                    break;
            }
        } catch (...) {
            stopAndJoin(reader);
            throw;
        }
        stopAndJoin(reader);
        if (m_error)
            std::rethrow_exception(m_error);
    }

private:
    static constexpr int kBlockRows = 1024;
    static constexpr int kInFlight = 2;

    void read()
    {
        try {
            for (bool first = true;; first = false) {
                if (!first)
                    m_rows.fetchMore(); // open() fetched the first block
                std::unique_ptr<LogRowBlock> block = nextFree();
                if (!block)
                    return;
                block->m_inlineColumn = m_inlineColumn;
                block->m_longLogs.clear();
                for (int row = 0; row < m_rows.recordCount(); ++row)
                    if (m_rows.isNull(row, m_inlineColumn) && !m_rows.isNull(row, m_logColumn))
                        block->m_longLogs.insert(row, m_rows.value(row, m_logColumn).toString());
                m_rows.exchangeRows(block->m_rows);
                const bool last = m_rows.fetchedAll();
                block->m_last = last;
                const std::lock_guard lock(m_mutex);
                m_ready.push_back(std::move(block));
                m_changed.notify_all();
                if (last)
                    return;
            }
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

    // Null when the reader failed and every block it finished has been consumed.
    std::unique_ptr<LogRowBlock> nextReady()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_error || !m_ready.empty(); });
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

    // The reader ends after the block it is fetching; the cursor is closed on this thread.
    void stopAndJoin(std::thread& reader)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
            m_changed.notify_all();
        }
        reader.join();
    }

    TFDQuery m_rows;
    int m_logColumn = -1;
    int m_inlineColumn = -1;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::unique_ptr<LogRowBlock>> m_free;
    std::deque<std::unique_ptr<LogRowBlock>> m_ready;
    bool m_stop = false;
    std::exception_ptr m_error;
};

void forEachLogBlock(fb::Connection& connection, const LogQuery& search,
                     const std::function<void(const LogRowBlock&)>& consume)
{
    LogBlockReader reader(connection, search);
    reader.run(consume);
}

void forEachLogBlock(const LogResult& result, const std::function<void(const LogRowBlock&)>& consume)
{
    if (!result.connection())
        throw EFDException(QStringLiteral("%1: Connection not defined").arg(result.objectName()));
    forEachLogBlock(*result.connection(), result.search(), consume);
}

void forEachLogRow(const LogResult& result, const LogRowVisitor& visit)
{
    forEachLogBlock(result, [&visit](const LogRowBlock& block) {
        for (int row = 0; row < block.size(); ++row)
            visit(block.rows(), row, block.log(row));
    });
}

} // namespace auditra
