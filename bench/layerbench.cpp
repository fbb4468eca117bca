// Our data layer on one query: the time to open it and have its first block, to fetch every row
// without its blobs, or every row with its log read in bulk (a search of LOG_DB), and the peak
// memory of the process.
// Usage: layerbench DATABASE USER PASSWORD first|rows|logs SQL
// Prints: seconds rows peak-kilobytes
#include "data/LogSearchRun.h"
#include "data/fb/Connection.h"
#include "data/fb/Query.h"
#include "errors/Exceptions.h"

#include <QCoreApplication>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 6) {
        std::fprintf(stderr, "usage: layerbench DATABASE USER PASSWORD first|rows|logs SQL\n");
        return 2;
    }
    using namespace auditra;
    try {
        fb::Connection connection;
        connection.params().database = args[1];
        connection.params().user = args[2];
        connection.params().password = args[3];
        connection.open();
        fb::Query query;
        query.setConnection(&connection);
        query.setSql(args[5]);
        const auto start = std::chrono::steady_clock::now();
        query.open();
        if (args[4] == QStringLiteral("rows"))
            query.last();
        qint64 logChars = 0;
        if (args[4] == QStringLiteral("logs"))
            forEachLogRow(query, [&](const fb::Query&, int, const QString& log) { logChars += log.size(); });
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("%.4f %d %ld\n", seconds, query.recordCount(), usage.ru_maxrss);
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
