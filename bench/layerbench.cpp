// Our data layer on one query: the time to open it and have its first block, to fetch every row
// without its blobs, or every row with its log read in bulk (a search of LOG_DB), and the peak
// memory of the process.
// Usage: layerbench DATABASE USER PASSWORD first|rows|logs WHERE
// Prints: seconds rows peak-kilobytes
#include "BenchQuery.h"
#include "platform/StandardDescriptors.h"

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    auditra::ensureStandardDescriptors();
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 6) {
        std::fprintf(stderr, "usage: layerbench DATABASE USER PASSWORD first|rows|logs WHERE\n");
        return 2;
    }
    return auditra::bench::runTimed(args, 0, [&args](auditra::LogResult& query) {
        if (args[4] == QStringLiteral("rows"))
            query.last();
        qint64 logChars = 0;
        if (args[4] == QStringLiteral("logs"))
            auditra::forEachLogRow(
                query, [&](const auditra::fb::RowStore&, int, const QString& log) { logChars += log.size(); });
    });
}
