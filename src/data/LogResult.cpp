#include "data/LogResult.h"

#include "core/BackgroundRunner.h"
#include "core/DataErrors.h"
#include "core/Exceptions.h"
#include "data/OperationProgress.h"
#include "data/fb/Intercept.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>

namespace auditra {

// Reads blocks of a browsed result on the runner's thread, with a connection of its own: the
// result's connection stays free for the detail pane's texts, the report and the export, and the
// search's worker for the count. The connection and the query are used on that thread only (and
// destroyed after it has ended).
class LogResult::BlockReader {
public:
    BlockReader()
    {
        m_rows.setObjectName(QStringLiteral("LogRows"));
        m_rows.setConnection(&m_connection);
        m_rows.setFetchAll(true);
        m_runner.setCancelHook([this] { m_connection.cancelOperation(); });
    }

    // Logs in ahead with the settings of the result's connection, so that the first block read
    // does not wait for a login; a failure is met again, and reported, by that read.
    void connectAhead(const fb::ConnectionParams& settings)
    {
        m_runner.start<bool>(
            [this, settings](const BackgroundRunner::Job&) {
                connect(settings);
                return true;
            },
            [](bool) {});
    }

    // The rows of the search whose keys lie in [from, to], in key order, given to `done` on the
    // owning thread; an error goes to `failed`.
    void read(const fb::ConnectionParams& settings, const LogQuery& search, qint64 from, qint64 to,
              std::function<void(fb::RowStore)> done, const BackgroundRunner::Failed& failed)
    {
        m_runner.start<fb::RowStore>(
            [this, settings, search, from, to](const BackgroundRunner::Job&) {
                connect(settings);
                m_rows.setSql(search.sqlForKeyRange(*m_keyIndex));
                m_rows.params().setValue(QStringLiteral("FROM_KEY"), from);
                m_rows.params().setValue(QStringLiteral("TO_KEY"), to);
                m_rows.open();
                fb::RowStore rows;
                m_rows.exchangeRows(rows);
                m_rows.close();
                return rows.compacted();
            },
            std::move(done), failed);
    }

    // What was asked so far is no longer wanted: a read running is cancelled on the server.
    void cancel() { m_runner.cancel(); }

private:
    // On the runner's thread: the connection with the result's settings, logged in, with no
    // cancel left over from a read that had ended when it came; and the key's index, once.
    void connect(const fb::ConnectionParams& settings)
    {
        if (m_connection.connected() && m_connection.params().database != settings.database) {
            m_connection.close();
            m_keyIndex.reset();
        }
        m_connection.params() = settings;
        m_connection.open();
        m_connection.clearCancel();
        if (!m_keyIndex)
            m_keyIndex = primaryKeyIndex();
    }

    QString primaryKeyIndex()
    {
        TFDQuery index;
        index.setConnection(&m_connection);
        index.setSql(QStringLiteral("SELECT RDB$INDEX_NAME FROM RDB$RELATION_CONSTRAINTS "
                                    "WHERE RDB$RELATION_NAME = 'LOG_DB' AND RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'"));
        index.open();
        QString name = index.isEmpty() ? QString() : index.value(0, 0).toString().trimmed();
        index.close();
        return name;
    }

    TFDConnection m_connection;
    TFDQuery m_rows;
    std::optional<QString> m_keyIndex; // empty when LOG_DB has no primary key
    BackgroundRunner m_runner;         // last: its thread ends before the connection goes
};

LogResult::LogResult(QObject* parent) : TFDQuery(parent) {}

LogResult::~LogResult() = default;

void LogResult::setSearch(const LogQuery& search)
{
    m_search = search;
    fb::Query::setSql(search.sql());
}

void LogResult::setCacheBlocks(int blocks)
{
    m_cache.setCapacity(qMax(blocks, kFewestCacheBlocks));
}

bool LogResult::rowKnown(int row) const
{
    return !m_browsing || m_cache.peek(row) != RowBlockCache::Lookup::Missing;
}

void LogResult::openCounted(fb::RowStore&& firstRows, bool more)
{
    close();
    fb::RowStore fields(firstRows.fields());
    m_keyColumn = -1;
    for (qsizetype column = 0; column < firstRows.fields().size(); ++column)
        if (firstRows.fields()[column].name.compare(QStringLiteral("PK_LOG_DB"), Qt::CaseInsensitive) == 0)
            m_keyColumn = int(column);
    if (m_keyColumn < 0)
        throw EDatabaseError(dataerrors::fieldNotFound(objectName(), QStringLiteral("PK_LOG_DB")));
    for (int row = 0; row < firstRows.size(); ++row)
        m_keys.append(firstRows.value(row, m_keyColumn).toLongLong());
    m_cache.addCounted(0, std::move(firstRows));
    m_browsing = true;
    m_counting = more;
    m_readFailed = false;
    if (!m_reader)
        m_reader = std::make_unique<BlockReader>();
    openWithRows(std::move(fields));
}

void LogResult::connectAhead()
{
    if (!connection() || !connection()->connected())
        return;
    if (!m_reader)
        m_reader = std::make_unique<BlockReader>();
    m_reader->connectAhead(connection()->params());
}

void LogResult::addCounted(const std::vector<qint64>& keys, std::vector<fb::RowStore>&& rows, bool more)
{
    if (!m_browsing || !active())
        return;
    int position = m_keys.size();
    for (fb::RowStore& piece : rows) {
        const int size = piece.size();
        m_cache.addCounted(position, std::move(piece));
        position += size;
    }
    const int first = m_keys.size();
    for (const qint64 key : keys)
        m_keys.append(key);
    m_counting = more;
    if (m_keys.size() > first)
        emit rowsFetched(first, m_keys.size() - 1);
}

int LogResult::recordCount() const
{
    return m_browsing ? m_keys.size() : TFDQuery::recordCount();
}

bool LogResult::fetchedAll() const
{
    return m_browsing ? !m_counting : TFDQuery::fetchedAll();
}

QVariant LogResult::value(int row, int column) const
{
    if (!m_browsing)
        return TFDQuery::value(row, column);
    ensureActive();
    RowBlockCache::Place place;
    switch (m_cache.find(row, place)) {
    case RowBlockCache::Lookup::Held:
        if (fieldDef(column).isBlob())
            return blobValue(*place.rows, place.row, column);
        return place.rows->value(place.row, column);
    case RowBlockCache::Lookup::Gone:
        return {};
    case RowBlockCache::Lookup::Missing:
        scheduleRead();
        return {};
    }
    return {};
}

void LogResult::close()
{
    const bool wasBrowsing = m_browsing && active();
    TFDQuery::close();
    if (wasBrowsing)
        stopBrowsing();
}

void LogResult::stopBrowsing()
{
    m_browsing = false;
    m_counting = false;
    m_keys.clear();
    m_cache.clear();
    m_reading = false;
    if (m_reader)
        m_reader->cancel(); // a block still coming belongs to the result that went
}

// Rows are looked up while the views paint: the read starts after that, from the event loop.
void LogResult::scheduleRead() const
{
    if (m_readScheduled || m_reading || m_readFailed)
        return;
    m_readScheduled = true;
    QMetaObject::invokeMethod(const_cast<LogResult*>(this), &LogResult::readNext, Qt::QueuedConnection);
}

// One block at a time, the most recently wanted first: when the user moves fast, the blocks passed
// over are not read at all.
void LogResult::readNext()
{
    m_readScheduled = false;
    if (!m_browsing || m_reading || m_readFailed || !connection())
        return;
    const std::optional<RowBlockCache::Wanted> wanted = m_cache.nextWanted(m_keys.size());
    if (!wanted)
        return;
    const int block = wanted->block;
    const int first = block * RowBlockCache::kBlockRows;
    auto keys = std::make_shared<std::vector<qint64>>();
    m_keys.copy(first, qMin(RowBlockCache::kBlockRows, m_keys.size() - first), *keys);
    m_reading = true;
    m_reader->read(
        connection()->params(), m_search, keys->front(), keys->back(),
        [this, wanted = *wanted, first, keys](fb::RowStore rows) {
            m_reading = false;
            m_cache.addRead(wanted.block, std::move(rows), m_keyColumn, *keys);
            if (!wanted.beside) // what the user looks at now is there; the blocks beside it come next
                m_cache.wantBeside(wanted.block, m_keys.size());
            emit rowsChanged(first, first + int(keys->size()) - 1);
            readNext();
        },
        [this](const std::exception_ptr& error) {
            m_reading = false;
            m_readFailed = true;
            emit readFailed(error);
        });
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

// Runs the bulk statement on a runner's thread and hands its blocks to the consumer. Blocks go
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
        // The caller takes the blocks from the queue below as they come: the runner's own hand-over
        // would need an event loop on the calling thread, which a command-line program lacks.
        m_reader.start([this](const BackgroundRunner::Job&) { read(); });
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
            stopReading(true);
            throw;
        }
        stopReading(false);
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
    void stopReading(bool abandon)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
            m_changed.notify_all();
        }
        if (abandon)
            m_connection.cancelOperation();
        m_reader.wait();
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
    BackgroundRunner m_reader; // last: its thread ends before the blocks and the query go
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
