#pragma once
// What the benchmarks of our layer share: a log search on the connection the command line names
// (DATABASE USER PASSWORD MODE WHERE ...; WHERE is the search's conditions as auditra-search
// --where prints them), timed from its open to the end of the mode's work, and the line they
// print: seconds, rows in the dataset, peak kilobytes of the process.
#include "core/Exceptions.h"
#include "data/LogResult.h"
#include "data/fb/Connection.h"
#include "data/fb/Intercept.h"

#include <QStringList>

#include <chrono>
#include <cstdio>
#include <functional>

#include <sys/resource.h>

namespace auditra::bench {

// first: at most this many records (0 for all).
inline int runTimed(const QStringList& args, int first, const std::function<void(LogResult&)>& work)
{
    try {
        TFDConnection connection;
        connection.params().database = args[1];
        connection.params().user = args[2];
        connection.params().password = args[3];
        connection.open();
        LogResult query;
        query.setConnection(&connection);
        query.setSearch(LogQuery{args[5], true, first});
        const auto start = std::chrono::steady_clock::now();
        query.open();
        work(query);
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

} // namespace auditra::bench
