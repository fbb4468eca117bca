// The window's search as the user meets it: the search run by the feed on its worker thread while
// this thread shows the wait window and a grid over the result, as the viewer does.
// Usage: feedbench DATABASE USER PASSWORD search|first|cancel WHERE
//   first:  prints "first-block-seconds rows cpu-seconds": the time to the first block on the result
//           only, and the CPU time of this process (every thread) meanwhile.
//   search: prints "first-block-seconds whole-count-seconds longest-gap-ms rows": the time to the
//           first block on the result, the time until the whole result is on it, and the longest
//           gap between two turns of a 10 ms timer on this thread meanwhile (its paint latency).
//   cancel: cancels the search one second after it starts; prints the seconds from the cancel
//           to the end of the opening (when the wait window would close).
#include "components/FrmAguarde.h"
#include "data/DataSetModel.h"
#include "data/LogResult.h"
#include "data/LogSearchFeed.h"
#include "platform/StandardDescriptors.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTableView>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>

using namespace auditra;

namespace {

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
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
    DataSetModel model(&result);
    QTableView grid;
    grid.setModel(&model);
    grid.resize(800, 600);
    grid.show();
    LogSearchFeed feed(result);
    TFrmAguarde aguarde;
    aguarde.ShowWaiting();

    QElapsedTimer clock;
    qint64 lastTick = 0, longestGap = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longestGap = qMax(longestGap, now - lastTick);
        lastTick = now;
    });

    try {
        connection.open();
        // As in the window, the feed logs in while the user still types the search.
        feed.connectAhead();
        feed.stop();
        QEventLoop loop;
        double first = 0, whole = 0, cancelToEnd = 0, cpuAtStart = 0, cpuToFirst = 0;
        QElapsedTimer sinceCancel;
        const QString mode = args[4];
        QObject::connect(&feed, &LogSearchFeed::openingEnded, [&] {
            first = clock.nsecsElapsed() / 1e9;
            cpuToFirst = cpuSeconds() - cpuAtStart;
            if (mode == QStringLiteral("first"))
                loop.quit();
            if (sinceCancel.isValid()) {
                cancelToEnd = sinceCancel.nsecsElapsed() / 1e9;
                loop.quit();
            }
        });
        QObject::connect(&feed, &LogSearchFeed::fetchEnded, [&] {
            whole = clock.nsecsElapsed() / 1e9;
            if (sinceCancel.isValid() && cancelToEnd == 0)
                cancelToEnd = sinceCancel.nsecsElapsed() / 1e9;
            loop.quit();
        });
        if (mode == QStringLiteral("cancel"))
            QTimer::singleShot(1000, [&] {
                sinceCancel.start();
                feed.cancel();
            });
        cpuAtStart = cpuSeconds();
        clock.start();
        ticker.start();
        feed.start(LogQuery{args[5]});
        loop.exec();
        if (feed.error())
            std::rethrow_exception(feed.error());
        if (mode == QStringLiteral("cancel"))
            std::printf("%.4f\n", cancelToEnd);
        else if (mode == QStringLiteral("first"))
            std::printf("%.4f %d %.4f\n", first, result.recordCount(), cpuToFirst);
        else
            std::printf("%.4f %.4f %lld %d\n", first, whole, longestGap, result.recordCount());
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
