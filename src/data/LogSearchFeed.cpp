#include "data/LogSearchFeed.h"

#include "data/LogResult.h"

#include <QElapsedTimer>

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
    m_worker = std::thread(&LogSearchFeed::run, this, generation, search.sql(), m_result.objectName(),
                           m_result.rowsetSize());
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
    m_result.appendRows(fb::RowStore(), false);
    emit fetchEnded();
}

// On the worker: nothing here touches the result or any object of the owning thread; what it
// fetched goes there as whole blocks through post().
void LogSearchFeed::run(quint64 generation, QString sql, QString name, int firstBlock)
{
    try {
        m_connection.open();
        // A cancel meant for the previous run may have come after its last call.
        m_connection.clearCancel();
        if (m_stop) { // cancelled before the attachment could take the request
            post(generation, Event::Cancelled, {}, false);
            return;
        }
        TFDQuery query;
        query.setObjectName(name);
        query.setConnection(&m_connection);
        query.setRowsetSize(firstBlock);
        query.setSql(sql);
        query.open();
        auto rows = std::make_shared<fb::RowStore>();
        query.exchangeRows(*rows);
        bool more = !query.fetchedAll();
        post(generation, Event::Opened, std::move(rows), more);
        QElapsedTimer waited;
        waited.start();
        while (more && !m_stop) {
            query.fetchMore(64);
            more = !query.fetchedAll();
            if (more && query.recordCount() < kBlockRows && waited.elapsed() < kBlockIntervalMs)
                continue;
            rows = std::make_shared<fb::RowStore>();
            query.exchangeRows(*rows);
            post(generation, Event::Rows, std::move(rows), more);
            waited.restart();
        }
        query.close();
        if (more)
            post(generation, Event::Cancelled, {}, false);
    } catch (const EFDException& e) {
        const bool cancelled = m_stop || fb::isCancellation(e);
        post(generation, cancelled ? Event::Cancelled : Event::Failed, {}, false, std::current_exception());
    } catch (...) {
        post(generation, Event::Failed, {}, false, std::current_exception());
    }
}

void LogSearchFeed::post(quint64 generation, Event event, std::shared_ptr<fb::RowStore> rows, bool more,
                         std::exception_ptr error)
{
    {
        const std::lock_guard lock(m_deliveriesMutex);
        m_deliveries.push_back({generation, event, std::move(rows), more, std::move(error)});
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
        receive(delivery.event, delivery.rows, delivery.more, delivery.error);
}

void LogSearchFeed::receive(Event event, const std::shared_ptr<fb::RowStore>& rows, bool more,
                            const std::exception_ptr& error)
{
    const bool wasOpening = m_state == State::Opening;
    const bool last = event != Event::Opened && event != Event::Rows ? true : !more;
    m_fetchedWhole = (event == Event::Opened || event == Event::Rows) && !more;
    if (last) {
        m_state = State::Idle;
        join(); // the worker posted its last event and is ending
    }
    switch (event) {
    case Event::Opened:
        m_opened = true;
        if (!last)
            m_state = State::Fetching;
        m_result.openWithRows(std::move(*rows), more);
        emit openingEnded();
        break;
    case Event::Rows:
        m_result.appendRows(std::move(*rows), more);
        break;
    case Event::Cancelled:
    case Event::Failed:
        if (wasOpening) {
            m_cancelled = event == Event::Cancelled;
            if (!m_cancelled)
                m_error = error;
            emit openingEnded();
            return;
        }
        m_result.appendRows(fb::RowStore(), false);
        if (event == Event::Failed)
            emit fetchFailed(error);
        break;
    }
    if (last)
        emit fetchEnded();
}

} // namespace auditra
