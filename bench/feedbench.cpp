// The window's search as the user meets it: the search run by the feed on its worker thread while
// this thread shows the wait window and the log grid over the result, as the viewer does.
// Usage: feedbench DATABASE USER PASSWORD search|first|cancel WHERE
//   first:  prints "first-block-seconds rows cpu-seconds": the time to the first block on the result
//           only, and the CPU time of this process (every thread) meanwhile.
//   search: prints "first-block-seconds whole-count-seconds longest-gap-ms rows peak-KiB
//           scroll-median-ms scroll-worst-ms end-ms home-ms": the time to the first block on the
//           result, the time until the whole result is counted, the longest gap between two turns
//           of a 10 ms timer on this thread meanwhile (its paint latency), the peak memory of the
//           process at the end; then, the count complete, the time until the grid shows the rows
//           of 20 positions spread over the result (median and worst), of the last record (as
//           Ctrl+End moves there) and of the first (Ctrl+Home). The timer's gap counts throughout.
//   cancel: cancels the search one second after it starts; prints the seconds from the cancel
//           to the end of the opening (when the wait window would close).
#include "components/FrmAguarde.h"
#include "components/VEXODBGridConsulta.h"
#include "data/LogResult.h"
#include "data/LogSearchFeed.h"
#include "platform/StandardDescriptors.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHeaderView>
#include <QRandomGenerator>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <sys/resource.h>

using namespace auditra;

namespace {

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Moves the grid's current record to a row as Ctrl+End, Ctrl+Home or a click after a scroll do,
// and gives the milliseconds until every row in view has its values and the grid has painted them.
double showRow(TVEXODBGridConsulta& grid, LogResult& result, int row)
{
    QElapsedTimer clock;
    clock.start();
    const QModelIndex target = grid.model()->index(row, grid.horizontalHeader()->logicalIndex(0));
    grid.setCurrentIndex(target);
    grid.scrollTo(target);
    const auto shown = [&] {
        const int top = grid.rowAt(0);
        int bottom = grid.rowAt(grid.viewport()->height() - 1);
        if (bottom < 0)
            bottom = result.recordCount() - 1;
        for (int r = top; r <= bottom; ++r)
            if (!result.rowKnown(r))
                return false;
        return top >= 0;
    };
    QCoreApplication::processEvents(); // the grid paints and looks its rows up
    while (!shown())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents(); // and paints them
    return double(clock.nsecsElapsed()) / 1e6;
}

// The longest gap between two turns of a 10 ms timer on this thread while it runs: how long a
// paint would have waited.
class GapWatch {
public:
    GapWatch()
    {
        m_ticker.setTimerType(Qt::PreciseTimer);
        m_ticker.setInterval(10);
        QObject::connect(&m_ticker, &QTimer::timeout, [this] {
            const qint64 now = m_clock.elapsed();
            m_longestGap = qMax(m_longestGap, now - m_lastTick);
            m_lastTick = now;
        });
    }
    void start(const QElapsedTimer& clock)
    {
        m_clock = clock;
        m_ticker.start();
    }
    qint64 longestGap() const { return m_longestGap; }

private:
    QTimer m_ticker;
    QElapsedTimer m_clock;
    qint64 m_lastTick = 0;
    qint64 m_longestGap = 0;
};

// As in the window, the feed and the result's reader log in while the user still types the
// search: a second of typing.
void connectWhileTyping(LogSearchFeed& feed)
{
    feed.connectAhead();
    feed.stop();
    QEventLoop typing;
    QTimer::singleShot(1000, &typing, &QEventLoop::quit);
    typing.exec();
}

struct FeedTimes {
    double first = 0;       // seconds to the first block
    double whole = 0;       // seconds to the whole count
    double cancelToEnd = 0; // seconds from the cancel to the end of the opening
    double cpuToFirst = 0;  // CPU seconds of the process to the first block
};

// Runs the search as the mode asks, until its first block (first), its cancel's end (cancel) or
// its whole count (search).
FeedTimes runFeed(LogSearchFeed& feed, const QString& mode, const QString& where, GapWatch& gaps)
{
    FeedTimes times;
    QEventLoop loop;
    QElapsedTimer clock;
    QElapsedTimer sinceCancel;
    double cpuAtStart = 0;
    QObject::connect(&feed, &LogSearchFeed::openingEnded, &loop, [&] {
        times.first = double(clock.nsecsElapsed()) / 1e9;
        times.cpuToFirst = cpuSeconds() - cpuAtStart;
        if (mode == QStringLiteral("first"))
            loop.quit();
        if (sinceCancel.isValid()) {
            times.cancelToEnd = double(sinceCancel.nsecsElapsed()) / 1e9;
            loop.quit();
        }
    });
    QObject::connect(&feed, &LogSearchFeed::fetchEnded, &loop, [&] {
        times.whole = double(clock.nsecsElapsed()) / 1e9;
        if (sinceCancel.isValid() && times.cancelToEnd == 0)
            times.cancelToEnd = double(sinceCancel.nsecsElapsed()) / 1e9;
        loop.quit();
    });
    if (mode == QStringLiteral("cancel"))
        QTimer::singleShot(1000, &loop, [&] {
            sinceCancel.start();
            feed.cancel();
        });
    cpuAtStart = cpuSeconds();
    clock.start();
    gaps.start(clock);
    feed.start(LogQuery{where});
    loop.exec();
    if (feed.error())
        std::rethrow_exception(feed.error());
    return times;
}

// The search mode's line: the feed's times, then the grid's over the counted result.
void printBrowsing(TVEXODBGridConsulta& grid, LogResult& result, const FeedTimes& times, const GapWatch& gaps)
{
    const int rows = result.recordCount();
    std::vector<double> scrolls;
    double end = 0, home = 0;
    if (rows > 0) {
        QRandomGenerator spread(42);
        for (int i = 0; i < 20; ++i)
            scrolls.push_back(showRow(grid, result, int(spread.bounded(rows))));
        end = showRow(grid, result, rows - 1);
        home = showRow(grid, result, 0);
    }
    std::sort(scrolls.begin(), scrolls.end());
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%.4f %.4f %lld %d %ld %.1f %.1f %.1f %.1f\n", times.first, times.whole, gaps.longestGap(), rows,
                usage.ru_maxrss, scrolls.empty() ? 0.0 : scrolls[scrolls.size() / 2],
                scrolls.empty() ? 0.0 : scrolls.back(), end, home);
}

} // namespace

int main(int argc, char* argv[])
{
    ensureStandardDescriptors();
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 6) {
        std::fprintf(stderr, "usage: feedbench DATABASE USER PASSWORD search|first|cancel WHERE\n");
        return 2;
    }
    TFDConnection connection;
    connection.params().database = args[1];
    connection.params().user = args[2];
    connection.params().password = args[3];
    LogResult result;
    result.setConnection(&connection);
    TVEXODBGridConsulta grid;
    grid.setDataSet(&result);
    grid.resize(800, 600);
    grid.show();
    LogSearchFeed feed(result);
    TFrmAguarde waitWindow;
    waitWindow.showWaiting();
    GapWatch gaps;
    try {
        connection.open();
        connectWhileTyping(feed);
        const QString& mode = args[4];
        const FeedTimes times = runFeed(feed, mode, args[5], gaps);
        if (mode == QStringLiteral("cancel"))
            std::printf("%.4f\n", times.cancelToEnd);
        else if (mode == QStringLiteral("first"))
            std::printf("%.4f %d %.4f\n", times.first, result.recordCount(), times.cpuToFirst);
        else
            printBrowsing(grid, result, times, gaps);
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
