// Our data layer on one query: the time to open it and have its first block, to fetch every row
// without its blobs, or every row with its log read in bulk (a search of LOG_DB), to export it as
// the viewer's XML document or print it as the log report to a PDF file, and the peak memory of
// the process.
// Usage: layerbench DATABASE USER PASSWORD first|rows|logs SQL
//        layerbench DATABASE USER PASSWORD xml|pdf SQL FILE
// Prints: seconds rows peak-kilobytes
#include "app/output/LogReport.h"
#include "app/output/LogReportRecords.h"
#include "app/output/LogXmlExport.h"
#include "data/LogSearchRun.h"
#include "data/fb/Connection.h"
#include "data/fb/Query.h"
#include "errors/Exceptions.h"

#include <QGuiApplication>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

int main(int argc, char* argv[])
{
    // Only the report needs fonts and a paint device; the other modes keep the plain core's memory.
    const bool report = argc == 7 && std::strcmp(argv[4], "pdf") == 0;
    const auto app = report ? std::make_unique<QGuiApplication>(argc, argv)
                            : std::make_unique<QCoreApplication>(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 6 && args.size() != 7) {
        std::fprintf(stderr, "usage: layerbench DATABASE USER PASSWORD first|rows|logs|xml|pdf SQL [FILE]\n");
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
            forEachLogRow(query, [&](const fb::RowStore&, int, const QString& log) { logChars += log.size(); });
        if (args[4] == QStringLiteral("xml"))
            salvaLogXml(query, args.value(6));
        if (report) {
            LogReport pages(LogReportHeader{});
            forEachLogReportRecord(query, [&pages](const LogReportRecord& r) { pages.addRecord(r); });
            pages.finish();
            pages.savePdf(args[6]);
        }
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
