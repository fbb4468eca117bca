// The keys of a result kept about a byte a row: every key comes back as it was appended, one at a
// time or as a run, across the marks the walk starts from, whatever the distances between keys.
#include "data/ResultKeys.h"

#include <QTest>

#include <stdexcept>
#include <vector>

using namespace auditra;

namespace {

// Keys rising by the given steps in turn, from `start`.
std::vector<qint64> risingBy(qint64 start, const std::vector<qint64>& steps, int count)
{
    std::vector<qint64> keys;
    qint64 key = start;
    for (int i = 0; i < count; ++i) {
        keys.push_back(key);
        key += steps[std::size_t(i) % steps.size()];
    }
    return keys;
}

} // namespace

class TestResultKeys : public QObject {
    Q_OBJECT
private slots:
    void givesBackEveryKey_data()
    {
        QTest::addColumn<std::vector<qint64>>("keys");
        QTest::newRow("neighbours") << risingBy(1, {1}, 1000);
        // Distances on both sides of the one-byte and two-byte limits of the packing.
        QTest::newRow("distances 127 to 129") << risingBy(5, {127, 128, 129}, 700);
        QTest::newRow("distances 16383 to 16385") << risingBy(5, {16383, 16384, 16385}, 300);
        QTest::newRow("huge and negative") << risingBy(-(qint64(1) << 62), {qint64(1) << 60, 1, 3}, 20);
        QTest::newRow("one key") << std::vector<qint64>{42};
        QTest::newRow("a stride and one") << risingBy(10, {2}, 65);
    }
    void givesBackEveryKey()
    {
        QFETCH(std::vector<qint64>, keys);
        ResultKeys kept;
        for (const qint64 key : keys)
            kept.append(key);
        QCOMPARE(kept.size(), int(keys.size()));
        for (int i = 0; i < kept.size(); ++i)
            QCOMPARE(kept.at(i), keys[std::size_t(i)]);
        // Runs from every kind of start: a mark, just after one, just before one, the end.
        std::vector<qint64> run;
        for (const int first : {0, 1, 63, 64, 65, 127, 200, int(keys.size()) - 1}) {
            if (first < 0 || first >= kept.size())
                continue;
            for (const int count : {0, 1, 2, 64, 257}) {
                const int n = qMin(count, kept.size() - first);
                kept.copy(first, n, run);
                QCOMPARE(run, std::vector<qint64>(keys.begin() + first, keys.begin() + first + n));
            }
        }
    }

    void refusesKeysThatDoNotRise()
    {
        ResultKeys kept;
        kept.append(10);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, kept.append(10));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, kept.append(3));
        QCOMPARE(kept.size(), 1);
        kept.clear();
        kept.append(3);
        QCOMPARE(kept.at(0), 3);
    }

    // A million rows take about a megabyte: neighbours one byte each, sparse keys little more.
    void takesAboutAByteARow_data()
    {
        QTest::addColumn<qint64>("step");
        QTest::newRow("every row") << qint64(1);
        QTest::newRow("one row in fifty") << qint64(50);
    }
    void takesAboutAByteARow()
    {
        QFETCH(qint64, step);
        ResultKeys kept;
        for (int i = 0; i < 1000000; ++i)
            kept.append(1 + i * step);
        QVERIFY2(kept.bytes() < 1500000, qPrintable(QString::number(kept.bytes())));
        QCOMPARE(kept.at(999999), 1 + 999999 * step);
    }
};

QTEST_APPLESS_MAIN(TestResultKeys)
#include "tst_result_keys.moc"
