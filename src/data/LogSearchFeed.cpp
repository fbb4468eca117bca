#include "data/LogSearchFeed.h"

#include "data/LogResult.h"

#include <QElapsedTimer>

#include <memory>
#include <utility>

namespace auditra {

LogSearchFeed::LogSearchFeed(LogResult& result, QObject* parent) : QObject(parent), m_result(result)
{
    m_runner.setCancelHook([this] { m_connection.cancelOperation(); });
}

LogSearchFeed::~LogSearchFeed()
{
    m_stop = true; // the runner then cancels the statement and waits for its job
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
    if (m_runner.busy() || !source || !source->connected())
        return;
    useSettingsOf(*source);
    m_result.connectAhead();
    m_runner.start([this](const BackgroundRunner::Job&) {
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
    // The first rows open the result as the start of its first block of positions.
    const Run statement{search.sql(), m_result.objectName(), qMin(m_result.rowsetSize(), RowBlockCache::kBlockRows),
                        m_result.rowsKeptFromCount()};
    m_runner.start([this, statement](const BackgroundRunner::Job& job) { run(job, statement); });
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
    m_stop = true;
    // What the search handed over after this point is dropped; a login ahead is let end.
    if (m_state != State::Idle)
        m_runner.cancel();
    m_runner.wait();
    if (m_state == State::Idle)
        return;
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

// On the runner's thread: nothing here touches the result or any object of the owning thread;
// what it fetched goes there through post().
void LogSearchFeed::run(const BackgroundRunner::Job& job, const Run& search)
{
    try {
        m_connection.open();
        // A cancel meant for the previous run may have come after its last call.
        m_connection.clearCancel();
        if (m_stop) { // cancelled before the attachment could take the request
            post(job, Delivery{Event::Cancelled});
            return;
        }
        TFDQuery query;
        query.setObjectName(search.name);
        query.setConnection(&m_connection);
        query.setRowsetSize(search.firstBlock);
        query.setSql(search.sql);
        query.open();
        const int key = query.checkedFieldIndex(QStringLiteral("PK_LOG_DB"));
        Delivery opened{Event::Opened};
        query.exchangeRows(opened.rows);
        bool more = !query.fetchedAll();
        int counted = opened.rows.size(); // rows whose keys are handed over or about to be
        opened.more = more;
        post(job, std::move(opened));

        Delivery next{Event::Rows};
        fb::RowStore piece; // each exchange gives the query the memory of the piece before
        QElapsedTimer waited;
        waited.start();
        while (more && !m_stop) {
            more = fetchNext(query, {key, search.keptRows}, counted, piece, next);
            const auto pending = qsizetype(next.keys.size());
            const bool full = pending
                >= qBound(qsizetype(kBlockRows), qsizetype(counted / 8), qsizetype(kMaxBlockRows));
            const bool due = waited.elapsed() >= qMax<qint64>(kBlockIntervalMs, counted / kRowsPerMs);
            if (more && (pending == 0 || (!full && !due)))
                continue;
            next.more = more;
            post(job, std::exchange(next, Delivery{Event::Rows}));
            waited.restart();
        }
        query.close();
        if (more)
            post(job, Delivery{Event::Cancelled});
    } catch (const EFDException& e) {
        const bool cancelled = m_stop || fb::isCancellation(e);
        post(job, Delivery{cancelled ? Event::Cancelled : Event::Failed, std::current_exception()});
    } catch (...) {
        post(job, Delivery{Event::Failed, std::current_exception()});
    }
}

// Fetches the next rows of the count into `next`: whole rows for as long as the result keeps them
// from the count, then keys only. The rows kept whole come in pieces that end where a block of
// the result ends; the query fills its pages again and again, and each piece is packed into
// memory of its own size. Gives whether rows are left.
bool LogSearchFeed::fetchNext(TFDQuery& query, Columns columns, int& counted, fb::RowStore& piece, Delivery& next)
{
    const int key = columns.key;
    if (counted >= columns.keptRows) {
        counted += query.fetchKeys(key, 4096, next.keys);
        return !query.fetchedAll();
    }
    const int blockEnd = (counted / RowBlockCache::kBlockRows + 1) * RowBlockCache::kBlockRows;
    const int end = qMin(columns.keptRows, blockEnd);
    query.fetchMore(qMin(64, end - counted - query.recordCount()));
    const bool more = !query.fetchedAll();
    if ((counted + query.recordCount() == end || !more) && query.recordCount() > 0) {
        query.exchangeRows(piece);
        for (int row = 0; row < piece.size(); ++row)
            next.keys.push_back(piece.value(row, key).toLongLong());
        next.pieces.push_back(piece.compacted());
        counted += piece.size();
    }
    return more;
}

// One hand-over per delivery, so that blocks that piled up while the owning thread was busy are
// taken one per turn of its event loop, with painting in between.
void LogSearchFeed::post(const BackgroundRunner::Job& job, Delivery&& delivery)
{
    job.deliver([this, delivery = std::make_shared<Delivery>(std::move(delivery))] { receive(*delivery); });
}

void LogSearchFeed::receive(Delivery& delivery)
{
    if (m_state == State::Idle)
        return; // the search has ended: what its job says while it closes the statement is moot
    const Event event = delivery.event;
    const bool wasOpening = m_state == State::Opening;
    const bool counts = event == Event::Opened || event == Event::Rows;
    const bool last = !counts || !delivery.more;
    m_fetchedWhole = counts && !delivery.more;
    if (last)
        m_state = State::Idle;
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
