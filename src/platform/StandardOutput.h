#pragma once
// Standard output of our command-line programs, which scripts read: a write it refuses (a full
// disk, a closed pipe, a quota) raises, so that a cut output is never taken for a whole one.
#include "core/Exceptions.h"

#include <QByteArrayView>

namespace auditra {

// Standard output refused the program's output; the message says why, in the user's words.
class EOutputFailure : public Exception {
public:
    explicit EOutputFailure(int errnum);
};

// Makes a closed pipe on standard output fail the write (EPIPE) instead of ending the process
// by SIGPIPE with no word; call it at start.
void ignoreBrokenPipe();

// Buffered like stdio; both raise EOutputFailure.
void writeStandardOutput(QByteArrayView bytes);
void flushStandardOutput(); // what the buffer still holds, which can fail too
// A line of text in UTF-8, flushed at once (progress that is read as it comes).
void printLineNow(const QString& line);

} // namespace auditra
