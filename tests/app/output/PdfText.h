#pragma once
// A PDF file read back with poppler's command-line tools, for the tests.
#include <QString>
#include <QStringList>

namespace auditra::test {

// The text of each page of the file, in reading order.
QStringList pdfPages(const QString& path);

// Runs a tool and gives its standard output; fails the test's process when the tool fails.
QByteArray runTool(const QString& program, const QStringList& arguments);

} // namespace auditra::test
