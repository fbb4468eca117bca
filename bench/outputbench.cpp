// The viewer's output of one search: the time to export it as the XML document or to print it as
// the log report to a PDF file, from the open of its query, and the peak memory of the process.
// Usage: outputbench DATABASE USER PASSWORD xml|pdf WHERE FILE [FIRST]
// Prints: seconds rows-in-the-first-block peak-kilobytes
#include "BenchQuery.h"
#include "app/output/LogReport.h"
#include "app/output/LogReportRecords.h"
#include "app/output/LogXmlExport.h"
#include "platform/StandardDescriptors.h"

#include <QGuiApplication>

#include <chrono>
#include <cstring>
#include <memory>

int main(int argc, char* argv[])
{
    using namespace auditra;
    ensureStandardDescriptors();
    // Only the report needs fonts and a paint device; the export keeps the plain core's memory.
    const bool report = argc > 4 && std::strcmp(argv[4], "pdf") == 0;
    const std::unique_ptr<QCoreApplication> app = report ? std::make_unique<QGuiApplication>(argc, argv)
                                                         : std::make_unique<QCoreApplication>(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 7 && args.size() != 8) {
        std::fprintf(stderr, "usage: outputbench DATABASE USER PASSWORD xml|pdf WHERE FILE [FIRST]\n");
        return 2;
    }
    return bench::runTimed(args, args.size() == 8 ? args[7].toInt() : 0, [&](LogResult& query) {
        if (!report)
            return saveLogXml(query, args[6]);
        const auto start = std::chrono::steady_clock::now();
        LogReport pages(LogReportHeader{});
        forEachLogReportRecord(query, [&pages](const LogReportRecord& r) { pages.addRecord(r); });
        pages.finish();
        const auto laidOut = std::chrono::steady_clock::now();
        pages.savePdf(args[6]);
        // The two passes apart, on standard error: where the time of a report goes.
        std::fprintf(stderr, "first pass %.3f s, painting %.3f s, %d pages\n",
                     std::chrono::duration<double>(laidOut - start).count(),
                     std::chrono::duration<double>(std::chrono::steady_clock::now() - laidOut).count(),
                     pages.pageCount());
    });
}
