// A client dataset fed by a provider against the plain query it is fed from: the time to open the
// client dataset on a table (every row copied into memory) and the time the query takes to fetch
// the same rows, with the memory each adds to the process.
// Usage: cdsbench DATABASE USER PASSWORD query|cds TABLE
// Prints: seconds rows peak-kilobytes kilobytes-before-the-open
#include "core/Exceptions.h"
#include "data/fb/Intercept.h"
#include "data/memory/ClientDataSet.h"
#include "platform/StandardDescriptors.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>

#include <sys/resource.h>

namespace {

long peakKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char* argv[])
{
    auditra::ensureStandardDescriptors();
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 6 || (args[4] != QStringLiteral("query") && args[4] != QStringLiteral("cds"))) {
        std::fprintf(stderr, "usage: cdsbench DATABASE USER PASSWORD query|cds TABLE\n");
        return 2;
    }
    using namespace auditra;
    try {
        TFDConnection connection;
        connection.params().database = args[1];
        connection.params().user = args[2];
        connection.params().password = args[3];
        connection.open();
        TFDQuery query;
        query.setConnection(&connection);
        query.setSql(QStringLiteral("SELECT * FROM ") + args[5]);
        TDataSetProvider provider;
        provider.DataSet = &query;
        TClientDataSet cds;
        cds.setProvider(&provider);
        const long before = peakKb();
        const auto start = std::chrono::steady_clock::now();
        int rows = 0;
        if (args[4] == QStringLiteral("query")) {
            query.open();
            query.fetchAllRows();
            rows = query.recordCount();
        } else {
            cds.open();
            rows = cds.recordCount();
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("%.4f %d %ld %ld\n", seconds, rows, peakKb(), before);
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
