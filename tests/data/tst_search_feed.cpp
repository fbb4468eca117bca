// The search run on a worker thread against the loopback server: the first block opens the
// result, the rest arrives in whole blocks while the owning thread stays free, a running
// statement is cancelled through the server, and the connection searches again afterwards.
#include "SuiteInstallation.h"
#include "app/auditsession/AuditSession.h"
#include "app/search/LogSearch.h"
#include "data/DataModules.h"
#include "data/DataSetModel.h"
#include "data/LogSearchFeed.h"
#include "data/OperationProgress.h"
#include "support/TestEnvironment.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace auditra;
using test::SuiteInstallation;

namespace {

constexpr int kRows = 10000;

// Audit records of entity 1.
void addRecords(test::TestDatabase& db, int rows = kRows)
{
    db.runIsql(QStringLiteral("SET TERM ^ ;\n"
                              "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN\n"
                              "  WHILE (I <= %1) DO BEGIN\n"
                              "    INSERT INTO LOG_DB (PK_LOG_DB, DB, DATA, HORA, USUARIO, CPF, ACAO, TABELA, LOG)\n"
                              "    VALUES (-1, 1, '2024-03-01', '10:30:00', 'USUARIO ' || :I, '123', 'ALTEROU',\n"
                              "            'CADCLI', 'Registro ' || :I);\n"
                              "    I = I + 1;\n"
                              "  END\n"
                              "END^\n"
                              "SET TERM ; ^\n")
                   .arg(rows));
}

// Runs the event loop until the feed's opening ends.
void waitForOpening(LogSearchFeed& feed)
{
    if (feed.opening()) {
        QSignalSpy ended(&feed, &LogSearchFeed::openingEnded);
        QVERIFY(ended.wait(120000));
    }
}

void waitForFetch(LogSearchFeed& feed)
{
    if (feed.fetching()) {
        QSignalSpy ended(&feed, &LogSearchFeed::fetchEnded);
        QVERIFY(ended.wait(120000));
    }
}

const QString kBenchDatabase = QStringLiteral("/tmp/auditra-bench/ARQ2025/VEXO2025.FDB");

} // namespace

class TestSearchFeed : public QObject {
    Q_OBJECT
private slots:
    void wholeResultArrivesInBlocks()
    {
        SuiteInstallation suite;
        const int rows = 2 * LogSearchFeed::kBlockRows + 1000; // more than two blocks of the fetch
        addRecords(suite.database(), rows);
        TdmLog dmLog{app::triggerAuditSession(), nullptr};
        LogResult& result = dmLog.cdsPesq;
        DataSetModel model(&result);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        LogSearchFeed feed(result);
        QSignalSpy blocks(&result, &DataSet::rowsFetched);

        feed.start(LogQuery{QStringLiteral(" WHERE (ACAO LIKE 'ALTEROU') ")});
        QVERIFY(feed.opening());
        QVERIFY(!result.active()); // the previous result went at once
        waitForOpening(feed);
        QVERIFY(feed.opened());
        QVERIFY(!feed.fetchedWhole());
        QVERIFY(result.active());
        QCOMPARE(result.recordCount(), result.rowsetSize());
        QCOMPARE(result.fieldValue("USUARIO").toString(), "USUARIO 1");
        // The event text is read on demand through the result's own connection, while the
        // worker goes on fetching.
        QCOMPARE(result.fieldValue("LOG").toString(), "Registro 1");

        waitForFetch(feed);
        QVERIFY(result.fetchedAll());
        QVERIFY(feed.fetchedWhole());
        QCOMPARE(result.recordCount(), rows);
        QCOMPARE(model.rowCount(), rows);
        QVERIFY(blocks.size() > 1); // handed over in several blocks
        // Only the first rows are kept whole; the others are read again when looked up, each at
        // its place in key order (the records' numbers rise with their keys).
        QVERIFY(result.heldBlocks() <= result.cacheBlocks());
        const int user = result.fieldIndex("USUARIO");
        const int kept = result.rowsKeptFromCount();
        for (const int row : {kept - 1, kept, rows / 2, rows - 1}) {
            result.value(row, user);
            QTRY_VERIFY(result.rowKnown(row));
            QCOMPARE(result.value(row, user).toString(), QString("USUARIO %1").arg(row + 1));
        }
        QCOMPARE(result.value(rows - 1, result.fieldIndex("LOG")).toString(), QString("Registro %1").arg(rows));
    }

    void stopKeepsTheRowsFetched()
    {
        SuiteInstallation suite;
        addRecords(suite.database());
        TdmLog dmLog{app::triggerAuditSession(), nullptr};
        LogSearchFeed feed(dmLog.cdsPesq);
        feed.start(LogQuery{QStringLiteral(" WHERE (ACAO LIKE 'ALTEROU') ")});
        waitForOpening(feed);
        QSignalSpy ended(&feed, &LogSearchFeed::fetchEnded);
        feed.stop();
        QVERIFY(!feed.fetching());
        QVERIFY(dmLog.cdsPesq.active());
        QVERIFY(dmLog.cdsPesq.fetchedAll()); // nothing more comes
        QVERIFY(dmLog.cdsPesq.recordCount() >= dmLog.cdsPesq.rowsetSize());
        QVERIFY(dmLog.cdsPesq.recordCount() <= kRows);
        QCOMPARE(ended.size(), 1);
        // A count stopped short says so; one that had ended before the stop is whole.
        QCOMPARE(feed.fetchedWhole(), dmLog.cdsPesq.recordCount() == kRows);
        // Blocks the search had queued are dropped, not added after the stop: stop() waited for
        // its job, so whatever it handed over is in the queue already.
        const int rows = dmLog.cdsPesq.recordCount();
        QCoreApplication::processEvents();
        QCOMPARE(dmLog.cdsPesq.recordCount(), rows);
    }

    void databaseErrorReachesTheCaller()
    {
        SuiteInstallation suite;
        TdmLog dmLog{app::triggerAuditSession(), nullptr};
        LogSearchFeed feed(dmLog.cdsPesq);
        feed.start(LogQuery{QStringLiteral(" WHERE (NO_SUCH_COLUMN = 1) ")});
        waitForOpening(feed);
        QVERIFY(!feed.opened());
        QVERIFY(!feed.cancelled());
        QVERIFY(feed.error());
        QVERIFY_THROWS_EXCEPTION(EFDException, std::rethrow_exception(feed.error()));
        QVERIFY(!dmLog.cdsPesq.active());
    }

    // Cancelled through the server while the statement runs, the search ends and the same
    // connection runs the next one.
    void cancelledSearchLeavesTheConnectionUsable_data()
    {
        QTest::addColumn<QString>("database"); // empty: the test's own
        QTest::addColumn<QString>("slowWhere");
        QTest::newRow("own database, slow statement") << QString() << test::kSlowSearchWhere;
        // A CPF that no row holds: the search scans every row of the million-row benchmark
        // database before it could give a first block.
        const SearchQuery cpf = buildQuery({.cpf = "99.999.999/9999-99"}, {}, {});
        QTest::newRow("million rows, CPF") << kBenchDatabase << std::get<LogQuery>(cpf).where;
    }
    void cancelledSearchLeavesTheConnectionUsable()
    {
        QFETCH(QString, database);
        QFETCH(QString, slowWhere);
        if (!database.isEmpty() && !QFile::exists(database))
            QSKIP("The million-row benchmark database (bench/run-bench builds it) is not on this machine.");
        SuiteInstallation suite;
        addRecords(suite.database());
        TdmLog dmLog{app::triggerAuditSession(), nullptr};
        if (!database.isEmpty()) {
            dmLog.BDLog.beforeConnect = nullptr; // straight to the benchmark database
            dmLog.BDLog.params().database = "127.0.0.1:" + database;
        }
        LogSearchFeed feed(dmLog.cdsPesq);

        feed.start(LogQuery{slowWhere});
        // Cancelled once the server is surely at work on it.
        QTimer::singleShot(300, &feed, &LogSearchFeed::cancel);
        waitForOpening(feed);
        QVERIFY(feed.cancelled());
        QVERIFY(!feed.error());
        QVERIFY(!dmLog.cdsPesq.active());
        QVERIFY(feed.connection().connected());

        feed.start(LogQuery{QStringLiteral(" WHERE (ACAO LIKE 'ALTEROU') ")});
        waitForOpening(feed);
        QVERIFY(feed.opened());
        QVERIFY(dmLog.cdsPesq.recordCount() > 0);
        feed.stop();
    }

    // The feed logs in ahead only after the result's connection has found the database, and the
    // search then runs on that login.
    void connectAheadUsesTheResultsSettings()
    {
        SuiteInstallation suite;
        addRecords(suite.database());
        TdmLog dmLog{app::triggerAuditSession(), nullptr};
        LogSearchFeed feed(dmLog.cdsPesq);
        feed.connectAhead();
        feed.stop();
        QVERIFY(!feed.connection().connected());

        dmLog.BDLog.open();
        feed.connectAhead();
        feed.stop(); // waits for the login
        QVERIFY(feed.connection().connected());
        QCOMPARE(feed.connection().params().database, dmLog.BDLog.params().database);
        feed.start(LogQuery{QStringLiteral(" WHERE (USUARIO LIKE 'USUARIO 2') ")});
        waitForOpening(feed);
        QVERIFY(feed.opened());
        QCOMPARE(dmLog.cdsPesq.recordCount(), 1);
    }

    // The streaming read of every log (export, report) waits for the server on its own thread and
    // keeps asking whether it is still wanted, so a window paints meanwhile; told no, it cancels
    // the statement on the server, and the connection serves the next statement.
    void bulkReadStoppedWhileTheServerWorks()
    {
        SuiteInstallation suite;
        addRecords(suite.database(), 10);
        TdmLog dmLog{app::triggerAuditSession(), nullptr};
        int asked = 0;
        bool consumed = false;
        QVERIFY_THROWS_EXCEPTION(EOperationCancelled,
                                 forEachLogBlock(
                                     dmLog.BDLog, LogQuery{test::kSlowSearchWhere},
                                     [&](const LogRowBlock&) { consumed = true; }, [&] { return ++asked < 3; }));
        QCOMPARE(asked, 3);
        QVERIFY(!consumed);

        int rows = 0;
        forEachLogBlock(dmLog.BDLog, LogQuery{QStringLiteral(" WHERE (ACAO LIKE 'ALTEROU') ")},
                        [&](const LogRowBlock& block) { rows += block.size(); });
        QCOMPARE(rows, 10);
    }

    // A cancel that comes when the statement has already ended does not cancel the next one.
    void lateCancelIsForgotten()
    {
        SuiteInstallation suite;
        addRecords(suite.database());
        TdmLog dmLog{app::triggerAuditSession(), nullptr};
        LogSearchFeed feed(dmLog.cdsPesq);
        feed.start(LogQuery{QStringLiteral(" WHERE (USUARIO LIKE 'USUARIO 1') ")});
        waitForOpening(feed);
        waitForFetch(feed);
        feed.connection().cancelOperation(); // nothing runs on it now
        feed.start(LogQuery{QStringLiteral(" WHERE (USUARIO LIKE 'USUARIO 2') ")});
        waitForOpening(feed);
        QVERIFY(feed.opened());
        QCOMPARE(dmLog.cdsPesq.recordCount(), 1);
    }
};

QTEST_GUILESS_MAIN(TestSearchFeed)
#include "tst_search_feed.moc"
