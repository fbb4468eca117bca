#include "data/LogSearchFeed.h"

#include "data/LogResult.h"

#include <QElapsedTimer>

#include <utility>

namespace auditra {

LogSearchFeed::LogSearchFeed(LogResult& result, QObject* parent) : QObject(parent), m_result(result) {}

LogSearchFeed::~LogSearchFeed()
{
    m_stop = true;
    m_connection.cancelOperation();
    join();
}

void LogSearchFeed::join()
{
    if (m_worker.joinable())
        m_worker.join();
}

void LogSearchFeed::useSettingsOf(const fb::Connection& source)
{
    if (m_connection.connected() && m_connection.params().database != source.params().database)
        m_connection.close();
    m_connection.params() = source.params();
}

void LogSearchFeed::connectAhead()
{
    const fb::Connection* source = m_result.connection();
    if (m_worker.joinable() || !source || !source->connected())
        return;
    useSettingsOf(*source);
    m_result.connectAhead();
    m_worker = std::thread([this] {
        try {
            m_connection.open();
        } catch (...) { // the search logs in again and reports what stopped it
        }
    });
}

void LogSearchFeed::start(const LogQuery& search)
{
    stop();
    m_result.close();
    m_result.setSearch(search);
    fb::Connection* source = m_result.connection();
    if (!source)
        throw EFDException(QStringLiteral("%1: Connection not defined").arg(m_result.objectName()));
    source->open(); // finds the database as the result's own connection does
    useSettingsOf(*source);

    m_stop = false;
    m_opened = false;
    m_fetchedWhole = false;
    m_cancelled = false;
    m_error = {};
    m_state = State::Opening;
    const quint64 generation = ++m_generation;
    // The first rows open the result as the start of its first block of positions.
    const int firstRows = qMin(m_result.rowsetSize(), RowBlockCache::kBlockRows);
    m_worker = std::thread(&LogSearchFeed::run, this, generation, search.sql(), m_result.objectName(), firstRows,
                           m_result.rowsKeptFromCount());
}

void LogSearchFeed::cancel()
{
    if (m_state == State::Idle)
        return;
    m_stop = true;
    m_connection.cancelOperation();
}

void LogSearchFeed::stop()
{
    if (m_worker.joinable()) {
        m_stop = true;
        m_connection.cancelOperation();
        join();
    }
    if (m_state == State::Idle)
        return;
    // What the worker handed over after this point is dropped with its run's number.
    ++m_generation;
    const State was = m_state;
    m_state = State::Idle;
    if (was == State::Opening) {
        m_cancelled = true;
        emit openingEnded();
        return;
    }
    m_result.addCounted({}, {}, false);
    emit fetchEnded();
}

// On the worker: nothing here touches the result or any object of the owning thread; what it
// fetched goes there through post().
void LogSearchFeed::run(quint64 generation, QString sql, QString name, int firstBlock, int keptRows)
{
    try {
        m_connection.open();
        // A cancel meant for the previous run may have come after its last call.
        m_connection.clearCancel();
        if (m_stop) { // cancelled before the attachment could take the request
            post({generation, Event::Cancelled});
            return;
        }
        TFDQuery query;
        query.setObjectName(name);
        query.setConnection(&m_connection);
        query.setRowsetSize(firstBlock);
        query.setSql(sql);
        query.open();
        const int key = query.checkedFieldIndex(QStringLiteral("PK_LOG_DB"));
        Delivery opened{generation, Event::Opened};
        query.exchangeRows(opened.rows);
        bool more = !query.fetchedAll();
        int counted = opened.rows.size(); // rows whose keys are handed over or about to be
        opened.more = more;
        post(std::move(opened));

        Delivery next{generation, Event::Rows};
        // The rows kept whole come in pieces that end where a block of the result ends; the query
        // fills its pages again and again, and each piece is packed into memory of its own size.
        fb::RowStore piece;
        QElapsedTimer waited;
        waited.start();
        while (more && !m_stop) {
            if (counted < keptRows) {
                const int blockEnd = (counted / RowBlockCache::kBlockRows + 1) * RowBlockCache::kBlockRows;
                const int end = qMin(keptRows, blockEnd);
                query.fetchMore(qMin(64, end - counted - query.recordCount()));
                more = !query.fetchedAll();
                if ((counted + query.recordCount() == end || !more) && query.recordCount() > 0) {
                    query.exchangeRows(piece);
                    for (int row = 0; row < piece.size(); ++row)
                        next.keys.push_back(piece.value(row, key).toLongLong());
                    next.pieces.push_back(piece.compacted());
                    counted += piece.size();
                }
            } else {
                counted += query.fetchKeys(key, 4096, next.keys);
                more = !query.fetchedAll();
            }
            const auto pending = qsizetype(next.keys.size());
            const bool full = pending
                >= qBound(qsizetype(kBlockRows), qsizetype(counted / 8), qsizetype(kMaxBlockRows));
            const bool due = waited.elapsed() >= qMax<qint64>(kBlockIntervalMs, counted / kRowsPerMs);
            if (more && (pending == 0 || (!full && !due)))
                continue;
            next.more = more;
            post(std::exchange(next, Delivery{generation, Event::Rows}));
            waited.restart();
        }
        query.close();
        if (more)
            post({generation, Event::Cancelled});
    } catch (const EFDException& e) {
        const bool cancelled = m_stop || fb::isCancellation(e);
        post({generation, cancelled ? Event::Cancelled : Event::Failed, std::current_exception()});
    } catch (...) {
        post({generation, Event::Failed, std::current_exception()});
    }
}

void LogSearchFeed::post(Delivery&& delivery)
{
    {
        const std::lock_guard lock(m_deliveriesMutex);
        m_deliveries.push_back(std::move(delivery));
    }
    QMetaObject::invokeMethod(this, &LogSearchFeed::deliver, Qt::QueuedConnection);
}

// One delivery per queued call (each post made one), so that blocks that piled up while this
// thread was busy are taken one per turn of its event loop, with painting in between.
void LogSearchFeed::deliver()
{
    Delivery delivery;
    {
        const std::lock_guard lock(m_deliveriesMutex);
        if (m_deliveries.empty())
            return;
        delivery = std::move(m_deliveries.front());
        m_deliveries.pop_front();
    }
    if (delivery.generation == m_generation)
        receive(delivery);
}

void LogSearchFeed::receive(Delivery& delivery)
{
    const Event event = delivery.event;
    const bool wasOpening = m_state == State::Opening;
    const bool counts = event == Event::Opened || event == Event::Rows;
    const bool last = !counts || !delivery.more;
    m_fetchedWhole = counts && !delivery.more;
    if (last) {
        m_state = State::Idle;
        join(); // the worker posted its last event and is ending
    }
    switch (event) {
    case Event::Opened:
        m_opened = true;
        if (!last)
            m_state = State::Fetching;
        m_result.openCounted(std::move(delivery.rows), delivery.more);
        emit openingEnded();
        break;
    case Event::Rows:
        m_result.addCounted(delivery.keys, std::move(delivery.pieces), delivery.more);
        break;
    case Event::Cancelled:
    case Event::Failed:
        if (wasOpening) {
            m_cancelled = event == Event::Cancelled;
            if (!m_cancelled)
                m_error = delivery.error;
            emit openingEnded();
            return;
        }
        m_result.addCounted({}, {}, false);
        if (event == Event::Failed)
            emit fetchFailed(delivery.error);
        break;
    }
    if (last)
        emit fetchEnded();
}

} // namespace auditra
