// The rows of a large result held in a bounded number of blocks: each position shows the record
// of its key or none (never a neighbour's), the least recently used block goes first, the count's
// pieces build blocks, and what the user looks at now is read first.
#include "data/RowBlockCache.h"

#include <QTest>

#include <ibase.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

using namespace auditra;

namespace {

constexpr int kRows = RowBlockCache::kBlockRows;

// A message of two columns as the client library lays it out: the BIGINT key and a VARCHAR.
constexpr unsigned kKeyOffset = 0, kKeyNull = 8, kTextOffset = 10, kTextLength = 40, kTextNull = 10 + 2 + kTextLength;

QList<FieldDef> fields()
{
    FieldDef key;
    key.name = QStringLiteral("PK_LOG_DB");
    key.type = FieldType::BigInt;
    key.sqlType = SQL_INT64;
    key.length = 8;
    key.offset = kKeyOffset;
    key.nullOffset = kKeyNull;
    FieldDef text;
    text.name = QStringLiteral("USUARIO");
    text.type = FieldType::String;
    text.size = int(kTextLength);
    text.sqlType = SQL_VARYING;
    text.length = kTextLength;
    text.offset = kTextOffset;
    text.nullOffset = kTextNull;
    return {key, text};
}

QString textOf(qint64 key)
{
    return QStringLiteral("USUARIO %1").arg(key);
}

// The records of the given keys, in order.
fb::RowStore records(const std::vector<qint64>& keys)
{
    fb::RowStore store(fields());
    for (const qint64 key : keys) {
        std::vector<unsigned char> message(kTextNull + 2, 0);
        std::memcpy(message.data() + kKeyOffset, &key, 8);
        const QByteArray text = textOf(key).toLatin1();
        const auto length = ISC_USHORT(text.size());
        std::memcpy(message.data() + kTextOffset, &length, 2);
        std::memcpy(message.data() + kTextOffset + 2, text.constData(), text.size());
        store.appendFromMessage(message.data());
    }
    return store;
}

// The keys of the positions of a block when every position p has the key 10 * p.
std::vector<qint64> keysOfBlock(int block, int count = kRows)
{
    std::vector<qint64> keys;
    for (int p = block * kRows; p < block * kRows + count; ++p)
        keys.push_back(10 * qint64(p));
    return keys;
}

// The key a held position shows, or nothing for a gone or missing one.
std::optional<qint64> keyAt(RowBlockCache& cache, int position)
{
    RowBlockCache::Place place;
    if (cache.find(position, place) != RowBlockCache::Lookup::Held)
        return std::nullopt;
    if (place.rows->value(place.row, 1).toString() != textOf(place.rows->value(place.row, 0).toLongLong()))
        return -1; // the row's columns do not belong together
    return place.rows->value(place.row, 0).toLongLong();
}

} // namespace

class TestRowBlockCache : public QObject {
    Q_OBJECT
private slots:
    // However many blocks come, no more than the capacity are held, and the memory follows; the
    // block looked at stays, those used least recently go.
    void holdsNoMoreThanItsCapacity()
    {
        RowBlockCache cache(4);
        std::size_t mostBytes = 0;
        for (int block = 0; block < 40; ++block) {
            cache.addRead(block, records(keysOfBlock(block)), 0, keysOfBlock(block));
            QVERIFY(cache.blockCount() <= 4);
            QCOMPARE(keyAt(cache, 3), std::optional<qint64>(30));
            mostBytes = std::max(mostBytes, cache.bytes());
        }
        QCOMPARE(cache.blockCount(), 4);
        QVERIFY(keyAt(cache, 39 * kRows).has_value());
        QVERIFY(!keyAt(cache, 36 * kRows));
        // Each block packed into memory of its own size: a few kilobytes for 256 short rows.
        QVERIFY2(mostBytes < std::size_t{4} * 16 * 1024, qPrintable(QString::number(mostBytes)));
        cache.setCapacity(2);
        QCOMPARE(cache.blockCount(), 2);
        QVERIFY(keyAt(cache, 3).has_value());
    }

    // A block read by key places every record at the position of its key: keys deleted since the
    // count leave their positions empty, records that were not counted are passed over.
    void placesEveryRecordAtItsKey_data()
    {
        QTest::addColumn<std::vector<int>>("deleted");  // offsets in the block whose record is gone
        QTest::addColumn<std::vector<qint64>>("added"); // keys in the range that were not counted
        QTest::newRow("all there") << std::vector<int>{} << std::vector<qint64>{};
        QTest::newRow("first, middle, last deleted") << std::vector<int>{0, 100, 255} << std::vector<qint64>{};
        QTest::newRow("records between the keys") << std::vector<int>{} << std::vector<qint64>{2565, 2566, 5105};
        QTest::newRow("both") << std::vector<int>{1, 2, 3} << std::vector<qint64>{2561, 2575};
        std::vector<int> all(kRows);
        for (int i = 0; i < kRows; ++i)
            all[std::size_t(i)] = i;
        QTest::newRow("all deleted") << all << std::vector<qint64>{3001};
    }
    void placesEveryRecordAtItsKey()
    {
        QFETCH(std::vector<int>, deleted);
        QFETCH(std::vector<qint64>, added);
        const std::vector<qint64> keys = keysOfBlock(1);
        std::vector<qint64> found = added;
        for (int i = 0; i < kRows; ++i)
            if (std::find(deleted.begin(), deleted.end(), i) == deleted.end())
                found.push_back(keys[std::size_t(i)]);
        std::sort(found.begin(), found.end());
        RowBlockCache cache(4);
        cache.addRead(1, records(found), 0, keys);
        for (int i = 0; i < kRows; ++i) {
            RowBlockCache::Place place;
            const bool gone = std::find(deleted.begin(), deleted.end(), i) != deleted.end();
            QCOMPARE(cache.find(kRows + i, place), gone ? RowBlockCache::Lookup::Gone : RowBlockCache::Lookup::Held);
            if (!gone)
                QCOMPARE(keyAt(cache, kRows + i), std::optional<qint64>(keys[std::size_t(i)]));
        }
    }

    // The count hands its first rows over in pieces that build the blocks; a piece whose block
    // went meanwhile is dropped, and its positions are read when wanted.
    void countedPiecesBuildBlocks()
    {
        RowBlockCache cache(2);
        const std::vector<qint64> block0 = keysOfBlock(0);
        cache.addCounted(0, records({block0.begin(), block0.begin() + 50}));
        RowBlockCache::Place place;
        QCOMPARE(cache.find(49, place), RowBlockCache::Lookup::Held);
        QCOMPARE(cache.find(50, place), RowBlockCache::Lookup::Missing); // not counted yet
        cache.addCounted(50, records({block0.begin() + 50, block0.end()}));
        for (int p = 0; p < kRows; ++p)
            QCOMPARE(keyAt(cache, p), std::optional<qint64>(10 * p));

        cache.addCounted(kRows, records(keysOfBlock(1, 10)));
        cache.addCounted(2 * kRows, records(keysOfBlock(2, 10))); // block 0, used least recently, goes
        QCOMPARE(cache.find(0, place), RowBlockCache::Lookup::Missing);
        cache.addCounted(10, records({block0.begin() + 10, block0.begin() + 20})); // its block is gone
        QCOMPARE(cache.find(10, place), RowBlockCache::Lookup::Missing);
        cache.addCounted(kRows + 20, records(keysOfBlock(1, 30))); // not where block 1 ends
        QCOMPARE(cache.find(kRows + 10, place), RowBlockCache::Lookup::Missing);
        QCOMPARE(keyAt(cache, kRows + 9), std::optional<qint64>(10 * (kRows + 9)));
    }

    // Blocks are read in the order the user needs them: the most recently wanted first, those
    // beside the one read after everything wanted, a block held whole never; the list is short,
    // so blocks passed over when the user moves fast are forgotten.
    void readsWhatIsLookedAtFirst()
    {
        const int count = 100 * kRows + 10; // the last block holds 10 positions
        RowBlockCache cache(8);
        RowBlockCache::Place place;
        for (const int block : {3, 7, 3, 9, 100})
            cache.find(block * kRows + 5, place);
        using Next = std::optional<std::pair<int, bool>>; // the block, and whether only beside one read
        const auto next = [&]() -> Next {
            const std::optional<RowBlockCache::Wanted> wanted = cache.nextWanted(count);
            return wanted ? Next({wanted->block, wanted->beside}) : std::nullopt;
        };
        QCOMPARE(next(), Next({100, false}));
        QCOMPARE(next(), Next({9, false}));
        cache.addRead(9, records(keysOfBlock(9)), 0, keysOfBlock(9));
        cache.wantBeside(9, count);
        QCOMPARE(next(), Next({3, false})); // wanted again, so before block 7
        QCOMPARE(next(), Next({7, false}));
        QCOMPARE(next(), Next({10, true}));
        QCOMPARE(next(), Next({8, true}));
        QCOMPARE(next(), Next());

        cache.find(5, place); // wanted, then held before its turn
        cache.addRead(0, records(keysOfBlock(0)), 0, keysOfBlock(0));
        QCOMPARE(next(), Next());

        for (int block = 20; block < 40; ++block) // a drag over the scroll bar
            cache.find(block * kRows, place);
        int read = 0;
        while (next())
            ++read;
        QVERIFY(read <= 6);

        // A block held short of the count (read while the count went on) is read again.
        cache.addRead(99, records(keysOfBlock(99, 100)), 0, keysOfBlock(99, 100));
        QCOMPARE(cache.find(99 * kRows + 150, place), RowBlockCache::Lookup::Missing);
        QCOMPARE(next(), Next({99, false}));
    }
};

QTEST_APPLESS_MAIN(TestRowBlockCache)
#include "tst_row_block_cache.moc"
