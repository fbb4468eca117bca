#pragma once
// What the tests of auditra-search's outputs share: the program run as a script runs it, the
// rows of the audit table read by the tests themselves, and Python's reading of an output.
#include "support/TestDatabase.h"

#include <QJsonDocument>
#include <QProcess>
#include <QStringList>
#include <QVariant>

namespace auditra::test {

struct SearchRun {
    int status;
    QByteArray out;
    QString err;
};

// The environment the program runs in: the tests' deployment settings, the system's texts in English.
QProcessEnvironment searchEnvironment();
// Runs the program to its end (a minute at most).
SearchRun runSearch(const QStringList& arguments);

// The search's columns (LogQuery::columns()) of the rows that match `where`, in key order, each
// value as the data layer reads it (the log as a text).
QList<QVariantList> logRows(const TestDatabase& db, const QString& where);

// What tests/app/cli/read_formats.py read in the file ("csv" or "jsonl").
QJsonDocument readWithPython(const QString& kind, const QString& file);

} // namespace auditra::test
