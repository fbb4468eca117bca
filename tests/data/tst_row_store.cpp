#include "data/fb/Fields.h"

#include <QTest>

#include <ibase.h>

#include <cstring>
#include <vector>

using namespace auditra;

namespace {

// A message as the client library lays it out: an INTEGER, then a VARCHAR long enough that a few
// thousand rows fill several pages of the store, each value followed by its null flag.
constexpr unsigned kTextLength = 20000;
constexpr unsigned kIdOffset = 0, kIdNull = 4, kTextOffset = 6, kTextNull = 6 + 2 + kTextLength;

QList<FieldDef> fields()
{
    FieldDef id;
    id.name = QStringLiteral("ID");
    id.type = FieldType::Integer;
    id.sqlType = SQL_LONG;
    id.length = 4;
    id.offset = kIdOffset;
    id.nullOffset = kIdNull;
    FieldDef text;
    text.name = QStringLiteral("TEXTO");
    text.type = FieldType::String;
    text.size = int(kTextLength);
    text.sqlType = SQL_VARYING;
    text.length = kTextLength;
    text.offset = kTextOffset;
    text.nullOffset = kTextNull;
    return {id, text};
}

// Row n: its number, and a text whose length varies with it (every 7th row null, row 1000 long).
QString textOf(int n)
{
    const int length = n == 1000 ? int(kTextLength) : 40 + n % 300;
    return {length, QChar(u'a' + n % 26)};
}

void appendRow(fb::RowStore& store, int n)
{
    std::vector<unsigned char> message(kTextNull + 2, 0);
    std::memcpy(message.data() + kIdOffset, &n, 4);
    const ISC_SHORT textNull = n % 7 == 0 ? -1 : 0;
    std::memcpy(message.data() + kTextNull, &textNull, 2);
    const QByteArray text = textOf(n).toLatin1();
    const auto length = ISC_USHORT(text.size());
    std::memcpy(message.data() + kTextOffset, &length, 2);
    std::memcpy(message.data() + kTextOffset + 2, text.constData(), text.size());
    store.appendFromMessage(message.data());
}

fb::RowStore block(int from, int count)
{
    fb::RowStore store(fields());
    for (int n = from; n < from + count; ++n)
        appendRow(store, n);
    return store;
}

void verify(const fb::RowStore& store, int count)
{
    QCOMPARE(store.size(), count);
    for (int n = 0; n < count; ++n) {
        QCOMPARE(store.value(n, 0).toInt(), n);
        if (n % 7 == 0)
            QVERIFY(store.isNull(n, 1));
        else
            QCOMPARE(store.value(n, 1).toString(), textOf(n));
    }
}

} // namespace

class TestRowStore : public QObject {
    Q_OBJECT
private slots:
    // A result grows by blocks handed over whole (taking their pages) and by rows of its own
    // after them; no row may be lost, moved or overwritten on the way.
    void blocksAndRowsKeepTheirOrderAndValues()
    {
        fb::RowStore result(fields());
        int count = 0;
        for (const int rows : {3000, 1, 0, 2500, 4096}) { // the first lands in an empty store
            fb::RowStore next = block(count, rows);
            result.append(std::move(next));
            // NOLINTNEXTLINE(bugprone-use-after-move): append() must leave the block it took empty.
            QCOMPARE(next.size(), 0);
            count += rows;
        }
        for (; count < 12000; ++count)
            appendRow(result, count);
        verify(result, count);
        result.append(block(count, 700));
        verify(result, count + 700);
    }
};

QTEST_APPLESS_MAIN(TestRowStore)
#include "tst_row_store.moc"
