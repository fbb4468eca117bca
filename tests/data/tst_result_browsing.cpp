// A large result browsed against the loopback server: the count learns the keys of every row and
// keeps the first rows whole; any other row is read again by key, in blocks, when it is looked up,
// and shows exactly what a plain fetch of the same statement gives at that position; the rows held
// stay within the cache's bound; a record deleted since the count leaves its position empty and
// records added since never appear.
#include "SuiteInstallation.h"
#include "app/auditsession/AuditSession.h"
#include "data/DataModules.h"
#include "data/DataSetModel.h"
#include "data/LogSearchFeed.h"

#include <QAbstractItemModelTester>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace auditra;
using test::SuiteInstallation;

namespace {

// 4500 audit records of entity 1; two in three are changes (ALTEROU), so that the keys of the
// search below leave gaps that hold records the search does not take; every 7th record has no
// event text, every 5th no CPF.
void addRecords(test::TestDatabase& db)
{
    db.runIsql("SET TERM ^ ;\n"
               "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN\n"
               "  WHILE (I <= 4500) DO BEGIN\n"
               "    INSERT INTO LOG_DB (PK_LOG_DB, DB, DATA, HORA, USUARIO, CPF, ACAO, TABELA, LOG)\n"
               "    VALUES (-1, 1, DATEADD(MOD(:I, 28) DAY TO DATE '2024-03-01'), '10:30:00', 'USUARIO ' || :I,\n"
               "            IIF(MOD(:I, 5) = 0, NULL, '123.456.789-0' || MOD(:I, 10)),\n"
               "            IIF(MOD(:I, 3) = 0, 'EXCLUIU', 'ALTEROU'), 'CADCLI',\n"
               "            IIF(MOD(:I, 7) = 0, NULL, 'Registro ' || :I));\n"
               "    I = I + 1;\n"
               "  END\n"
               "END^\n"
               "SET TERM ; ^\n");
}

const LogQuery kChanges{QStringLiteral(" WHERE (ACAO LIKE 'ALTEROU')   AND DB = 1 ")};
constexpr int kChangeRows = 3000;
constexpr int kBlocksHeld = 4; // the first 1024 rows kept from the count, the rest read again

// The rows of the statement as a plain fetch gives them, every column (event texts included).
QList<QVariantList> plainFetch(TdmLog& dmLog, const LogQuery& search)
{
    TFDQuery query;
    query.setConnection(&dmLog.BDLog);
    query.setSql(search.sql());
    query.setFetchAll(true);
    query.open();
    QList<QVariantList> rows;
    for (int row = 0; row < query.recordCount(); ++row) {
        QVariantList values;
        for (int column = 0; column < query.fieldCount(); ++column)
            values.append(query.value(row, column));
        rows.append(values);
    }
    return rows;
}

// The search counted whole by the feed, its result browsed with a small cache.
struct Browsed {
    TdmLog dmLog{app::triggerAuditSession(), nullptr};
    LogResult& result = dmLog.cdsPesq;
    DataSetModel model{&result};
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::QtTest};
    LogSearchFeed feed{result};

    explicit Browsed(int blocksHeld = kBlocksHeld) { result.setCacheBlocks(blocksHeld); }
    void count(const LogQuery& search)
    {
        QSignalSpy ended(&feed, &LogSearchFeed::fetchEnded);
        feed.start(search);
        QVERIFY(ended.wait(120000));
        QVERIFY(feed.fetchedWhole());
    }
    // The row at a position as the views see it once it is there: looked up, its block is read
    // again when it is not held.
    QVariantList rowAt(int position)
    {
        result.value(position, 0);
        QElapsedTimer waited;
        waited.start();
        while (!result.rowKnown(position) && waited.elapsed() < 30000)
            QTest::qWait(1);
        QVariantList values;
        for (int column = 0; column < result.fieldCount(); ++column)
            values.append(result.value(position, column));
        return values;
    }
};

} // namespace

// The tests share one database; the one that deletes and adds records runs last.
class TestResultBrowsing : public QObject {
    Q_OBJECT
    std::unique_ptr<SuiteInstallation> m_suite;
    QList<QVariantList> m_expected; // the search's rows as a plain fetch gives them

private slots:
    void initTestCase()
    {
        m_suite = std::make_unique<SuiteInstallation>();
        addRecords(m_suite->database());
        TdmLog dmLog{app::triggerAuditSession(), nullptr};
        m_expected = plainFetch(dmLog, kChanges);
        QCOMPARE(m_expected.size(), kChangeRows);
    }
    void cleanupTestCase() { m_suite.reset(); }

    // Positions anywhere in the result, in any order, against a plain fetch of the statement.
    void everyPositionShowsItsRecord_data()
    {
        QTest::addColumn<QList<int>>("positions");
        QTest::newRow("within the rows kept from the count") << QList<int>{0, 1, 49, 50, 255, 256, 1023};
        QTest::newRow("forward through the blocks read") << QList<int>{1024, 1025, 1279, 1280, 1536, 2047, 2048};
        QTest::newRow("the end, then back") << QList<int>{2999, 2998, 2744, 2743, 2000, 1024, 0};
        QTest::newRow("jumps") << QList<int>{1700, 5, 2900, 1100, 2500, 1023, 1024, 2999};
    }
    void everyPositionShowsItsRecord()
    {
        QFETCH(QList<int>, positions);
        Browsed browsed;
        const QList<QVariantList>& expected = m_expected;
        browsed.count(kChanges);
        QCOMPARE(browsed.result.recordCount(), kChangeRows);
        QCOMPARE(browsed.model.rowCount(), kChangeRows);
        for (const int position : positions) {
            QCOMPARE(browsed.rowAt(position), expected[position]);
            QVERIFY(browsed.result.heldBlocks() <= kBlocksHeld);
        }
    }

    // Looking at every row of a result many times larger than the cache holds no more rows than
    // the cache takes, and each row is right when it is looked at.
    void rowsHeldStayWithinTheBound()
    {
        Browsed browsed;
        const QList<QVariantList>& expected = m_expected;
        browsed.count(kChanges);
        std::size_t mostBytes = 0;
        for (int position = kChangeRows - 1; position >= 0; position -= 97) {
            QCOMPARE(browsed.rowAt(position), expected[position]);
            QVERIFY(browsed.result.heldBlocks() <= kBlocksHeld);
            mostBytes = std::max(mostBytes, browsed.result.heldBytes());
        }
        // 256 rows of these records in a block take well under 100 KB, however they came.
        QVERIFY2(mostBytes < std::size_t{kBlocksHeld} * 100 * 1024, qPrintable(QString::number(mostBytes)));
    }

    // The count is handed over as keys: a result many times larger than the rows kept holds no
    // more than the cache's blocks once counted, and its last row is read when looked at.
    void countKeepsOnlyTheFirstRows()
    {
        Browsed browsed(1);
        QCOMPARE(browsed.result.cacheBlocks(), LogResult::kFewestCacheBlocks);
        browsed.count(LogQuery{QStringLiteral(" WHERE DB = 1 ")});
        QCOMPARE(browsed.result.recordCount(), 4500);
        QVERIFY(browsed.result.heldBlocks() <= LogResult::kFewestCacheBlocks);
        QCOMPARE(browsed.rowAt(4499)[browsed.result.fieldIndex("USUARIO")].toString(), "USUARIO 4500");
        QCOMPARE(browsed.rowAt(0)[browsed.result.fieldIndex("LOG")].toString(), "Registro 1");
    }

    // Records deleted after the count leave their positions empty, their neighbours stay where
    // they were, and records added after the count do not appear.
    void deletedRecordsLeaveTheirPositionsEmpty()
    {
        Browsed browsed;
        const QList<QVariantList>& expected = m_expected;
        browsed.count(kChanges);
        const int key = browsed.result.fieldIndex("PK_LOG_DB");
        const QList<int> deleted{2000, 2001, 2500, 2999};
        QStringList keys;
        for (const int position : deleted)
            keys.append(expected[position][key].toString());
        m_suite->database().runIsql(
            QStringLiteral("DELETE FROM LOG_DB WHERE PK_LOG_DB IN (%1);\n").arg(keys.join(", "))
            + "INSERT INTO LOG_DB (PK_LOG_DB, DB, DATA, HORA, USUARIO, ACAO, TABELA, LOG)\n"
              "  VALUES (-1, 1, '2024-03-10', '10:30:00', 'NOVO', 'ALTEROU', 'CADCLI', 'depois da contagem');\n");
        for (const int position : {1999, 2000, 2001, 2002, 2499, 2500, 2501, 2998, 2999}) {
            const QVariantList row = browsed.rowAt(position);
            if (deleted.contains(position))
                QCOMPARE(row, QVariantList(row.size()));
            else
                QCOMPARE(row, expected[position]);
        }
        QCOMPARE(browsed.result.recordCount(), kChangeRows);
        QCOMPARE(browsed.model.rowCount(), kChangeRows);
    }
};

QTEST_GUILESS_MAIN(TestResultBrowsing)
#include "tst_result_browsing.moc"
