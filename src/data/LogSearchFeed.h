#pragma once
// A log search run on a worker thread, on a connection of its own, so that the window keeps
// painting while the server works. The worker opens the search, hands its first block of rows to
// the result, then counts the rest of the result: it hands over the key of every row, with the
// rows themselves only as far as the result keeps them from the count (LogResult reads the others
// by key when the user reaches them, and the event texts through its own connection). What the
// worker fetched reaches the result through queued calls: the result, its model and the widgets
// are touched only on the thread that owns the feed; the worker's connection is used by the
// worker alone, except for the cancel request, which the server takes from any thread.
//
//     feed.start(search);          // the previous result closes at once
//     ... openingEnded() ...       // then: opened(), cancelled() or error()
//     ... fetchEnded() ...         // the whole result is on it (or the fetch was stopped)
#include "data/LogQuery.h"
#include "data/fb/Intercept.h"

#include <QObject>

#include <atomic>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace auditra {

class LogResult;

class LogSearchFeed : public QObject {
    Q_OBJECT
public:
    explicit LogSearchFeed(LogResult& result, QObject* parent = nullptr);
    ~LogSearchFeed() override; // stops the worker first

    // Logs the feed's own connection in on the worker, with the settings of the result's connection
    // (when that is open), so that the first search does not wait for the login; so does the
    // connection on which the result reads its blocks again (LogResult::connectAhead). A failure here
    // is left for the search, which meets it again and reports it; start() waits for the login.
    void connectAhead();
    // Closes the result, gives it the search and runs the search on the worker. The result's
    // connection is opened here when it is not, and its settings are those of the feed's own.
    void start(const LogQuery& search);
    // Cancels the statement running on the worker (Esc): an opening ends with cancelled(); a
    // background fetch stops, the result keeping the rows it has. From the owning thread.
    void cancel();
    // Stops the background fetch and waits for the worker to end; the result keeps the rows it
    // has and tells that nothing more comes. An opening still running ends as cancelled.
    void stop();

    bool opening() const { return m_state == State::Opening; }
    bool fetching() const { return m_state != State::Idle; }
    // How the last opening ended.
    bool opened() const { return m_opened; }
    // True once every row of the last search has reached the result; false while rows are still
    // coming, and for good when the fetch was stopped, cancelled or failed before the end.
    bool fetchedWhole() const { return m_fetchedWhole; }
    bool cancelled() const { return m_cancelled; }
    const std::exception_ptr& error() const { return m_error; }

    // The count is handed over once kBlockRows rows have come, or once it has waited
    // kBlockIntervalMs, so that a slow scan still shows its progress. Each hand-over costs the
    // views time in proportion to the rows they show (a view keeps a little of every row), so both
    // grow with the count: an eighth of the rows counted, and a millisecond for kRowsPerMs rows,
    // which keeps the share of the window's thread the same however large the result.
    static constexpr int kBlockRows = 65536;
    static constexpr int kBlockIntervalMs = 500;
    static constexpr int kRowsPerMs = 2000;
    static constexpr int kMaxBlockRows = 1 << 20; // the keys waiting for a hand-over: 8 MiB

    // The feed's own connection (for the tests, which cancel it and search on it again).
    fb::Connection& connection() { return m_connection; }

signals:
    void openingEnded();
    void fetchEnded();
    // The background fetch failed (the server went away, say); the result keeps what it has.
    void fetchFailed(const std::exception_ptr& error);

private:
    enum class State { Idle, Opening, Fetching };
    enum class Event { Opened, Rows, Cancelled, Failed };
    void run(quint64 generation, QString sql, QString name, int firstBlock, int keptRows);
    // What the worker hands over: the first rows (Opened), or the keys of the next rows with whole
    // rows for the first of them, in pieces that stay within a block of the result (Rows).
    struct Delivery {
        Delivery() = default;
        Delivery(quint64 generation, Event event, std::exception_ptr error = {})
            : generation(generation), event(event), error(std::move(error))
        {
        }
        quint64 generation = 0;
        Event event = Event::Opened;
        fb::RowStore rows;
        std::vector<qint64> keys;
        std::vector<fb::RowStore> pieces;
        bool more = false;
        std::exception_ptr error;
    };
    void post(Delivery&& delivery);
    void deliver();
    void receive(Delivery& delivery);
    void join();
    void useSettingsOf(const fb::Connection& source);

    LogResult& m_result;
    TFDConnection m_connection;
    std::thread m_worker;
    std::atomic<bool> m_stop{false};
    // What the worker hands over, taken by the owning thread when the queued call wakes it: the
    // lock, not the event queue, is what orders the worker's writes of a block before its reads.
    std::mutex m_deliveriesMutex;
    std::deque<Delivery> m_deliveries;
    // Events of an earlier run still queued when a new one starts are dropped by their number.
    quint64 m_generation = 0;
    State m_state = State::Idle;
    bool m_opened = false;
    bool m_fetchedWhole = false;
    bool m_cancelled = false;
    std::exception_ptr m_error;
};

} // namespace auditra
