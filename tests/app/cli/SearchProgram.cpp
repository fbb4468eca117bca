/*
 * Shared helpers for the output tests of the search program. They start the program as a script
 * would, read the audit table directly through the data layer, and have a Python script read an
 * output file back. runSearch takes its environment from searchEnvironment, so each run finds the
 * tests' deployment settings. logRows gives the rows that an output is compared with.
 * readWithPython throws when the script fails instead of returning an empty document.
 */
#include "SearchProgram.h"

#include "data/LogQuery.h"
#include "data/fb/Intercept.h"
#include "support/TestEnvironment.h"

#include <stdexcept>

namespace auditra::test {

QProcessEnvironment searchEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Replaces any AUDITRA_DEPLOY inherited from the caller's shell, so each run reads the same
    // settings from the source tree.
    env.insert(QStringLiteral("AUDITRA_DEPLOY"), sourceDir() + QStringLiteral("/tests/deploy.ini"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    return env;
}

SearchRun runSearch(const QStringList& arguments)
{
    QProcess p;
    p.setProcessEnvironment(searchEnvironment());
    p.start(QStringLiteral(AUDITRA_SEARCH_BINARY), arguments);
    // Status -1 with no output stands for a run that did not end within a minute, so a hang fails
    // any comparison of status.
    if (!p.waitForFinished(60000))
        return {-1, {}, QStringLiteral("timed out")};
    return {p.exitCode(), p.readAllStandardOutput(), QString::fromUtf8(p.readAllStandardError())};
}

QList<QVariantList> logRows(const TestDatabase& db, const QString& where)
{
    TFDConnection connection;
    connection.params().database = db.connectionString();
    connection.params().user = db.user();
    connection.params().password = db.password();
    TFDQuery query;
    query.setConnection(&connection);
    // The where text goes into the SQL as it is. The columns are LogQuery's own list in its order,
    // and ORDER BY the key gives the rows in key order, so each row lines up with an output row.
    query.setSql(QStringLiteral("SELECT %1 FROM LOG_DB WHERE %2 ORDER BY PK_LOG_DB")
                     .arg(LogQuery::columns().join(QStringLiteral(", ")), where));
    query.setFetchAll(true);
    query.open();
    QList<QVariantList> rows;
    for (int row = 0; row < query.recordCount(); ++row) {
        QVariantList values;
        for (int column = 0; column < query.fieldCount(); ++column)
            values << query.value(row, column);
        rows << values;
    }
    return rows;
}

QJsonDocument readWithPython(const QString& kind, const QString& file)
{
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {sourceDir() + QStringLiteral("/tests/app/cli/read_formats.py"), kind, file});
    // A timeout and a nonzero exit both throw with the script's standard error. Output that is not
    // JSON is not caught here and comes back as a null document.
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        throw std::runtime_error("read_formats.py failed: " + python.readAllStandardError().toStdString());
    return QJsonDocument::fromJson(python.readAllStandardOutput());
}

} // namespace auditra::test
