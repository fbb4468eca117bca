#pragma once
// A log search run on the thread of a background runner, on a connection of its own, so that the
// window keeps painting while the server works. The job opens the search, hands its first block
// of rows to the result, then counts the rest of the result: it hands over the key of every row,
// with the rows themselves only as far as the result keeps them from the count (LogResult reads
// the others by key when the user reaches them, and the event texts through its own connection).
// What the job fetched reaches the result through the runner's queued hand-overs: the result, its
// model and the widgets are touched only on the thread that owns the feed; the feed's connection
// is used by the job alone, except for the cancel request, which the server takes from any thread.
//
//     feed.start(search);          // the previous result closes at once
//     ... openingEnded() ...       // then: opened(), cancelled() or error()
//     ... fetchEnded() ...         // the whole result is on it (or the fetch was stopped)
#include "core/BackgroundRunner.h"
#include "data/LogQuery.h"
#include "data/fb/Intercept.h"

#include <QObject>

#include <atomic>
#include <exception>
#include <vector>

namespace auditra {

class LogResult;

class LogSearchFeed : public QObject {
    Q_OBJECT
public:
    explicit LogSearchFeed(LogResult& result, QObject* parent = nullptr);
    ~LogSearchFeed() override; // stops the search first

    // Logs the feed's own connection in on the runner's thread, with the settings of the result's connection
    // (when that is open), so that the first search does not wait for the login; so does the
    // connection on which the result reads its blocks again (LogResult::connectAhead). A failure here
    // is left for the search, which meets it again and reports it; start() waits for the login.
    void connectAhead();
    // Closes the result, gives it the search and runs the search on the runner. The result's
    // connection is opened here when it is not, and its settings are those of the feed's own.
    void start(const LogQuery& search);
    // Cancels the statement that the search runs (Esc): an opening ends with cancelled(); a
    // background fetch stops, the result keeping the rows it has. From the owning thread.
    void cancel();
    // Stops the background fetch and waits for its job to return (a login under way included);
    // the result keeps the rows it has and tells that nothing more comes, and what the job had
    // handed over meanwhile is dropped. An opening still running ends as cancelled.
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
    // What the job hands over: the first rows (Opened), or the keys of the next rows with whole
    // rows for the first of them, in pieces that stay within a block of the result (Rows).
    struct Delivery {
        Delivery() = default;
        explicit Delivery(Event event, std::exception_ptr error = {}) : event(event), error(std::move(error)) {}
        Event event = Event::Opened;
        fb::RowStore rows;
        std::vector<qint64> keys;
        std::vector<fb::RowStore> pieces;
        bool more = false;
        std::exception_ptr error;
    };
    // The statement and how the job hands its rows over.
    struct Run {
        QString sql;
        QString name;
        int firstBlock = 0;
        int keptRows = 0;
    };
    // The key's column, and the rows at the start of the count handed over whole.
    struct Columns {
        int key = -1;
        int keptRows = 0;
    };
    void run(const BackgroundRunner::Job& job, const Run& search);
    static bool fetchNext(TFDQuery& query, Columns columns, int& counted, fb::RowStore& piece, Delivery& next);
    void post(const BackgroundRunner::Job& job, Delivery&& delivery);
    void receive(Delivery& delivery);
    void useSettingsOf(const fb::Connection& source);

    LogResult& m_result;
    TFDConnection m_connection;
    // Set by cancel() and stop(), read by the job: the statement ends and the job says how.
    std::atomic<bool> m_stop{false};
    State m_state = State::Idle;
    bool m_opened = false;
    bool m_fetchedWhole = false;
    bool m_cancelled = false;
    std::exception_ptr m_error;
    BackgroundRunner m_runner; // last: its thread ends before the connection goes
};

} // namespace auditra
