// The request and reply records byte by byte, their refusal of records that do not fill their
// layout, the design-mode entity and the module number.
#include "core/Exceptions.h"
#include "host/HandshakeRecords.h"
#include "host/LerDebugDB.h"
#include "host/ModuloDoExecutavel.h"

#include <QTest>

#include <algorithm>

using namespace auditra;

namespace {

// Every test builds its cipher from this one key, so a record encoded in a test is decoded with
// the same cipher.
const QString kKey = QStringLiteral("Hs;Key=Test#2024");

// A short string's text: the length byte, then that many bytes.
QByteArray fieldText(const QByteArray& record, qsizetype offset)
{
    // The length byte is read as quint8 because QByteArray::at returns a char, which may be
    // signed, and a length above 127 would otherwise turn negative.
    return record.mid(offset + 1, static_cast<quint8>(record.at(offset)));
}

// Fills eleven text fields: a login with a non-ASCII letter, and a name that ends in "€" for the
// Windows-1252 check. The layout, round-trip and refusal tests all share this one reply.
handshake::Reply sampleReply()
{
    handshake::Reply reply;
    reply.login = QStringLiteral("JOSÉ");
    reply.field2 = QStringLiteral("segundo");
    reply.name = QStringLiteral("José da Conceição €");
    reply.code = QStringLiteral("4711");
    reply.field5 = QStringLiteral("ABCDE");
    reply.field6 = QStringLiteral("sexto");
    reply.authenticator = QStringLiteral("TESTAUTH123");
    reply.loggedIn = QStringLiteral("T");
    reply.permission = QStringLiteral("T");
    reply.db = QStringLiteral("12");
    reply.field12 = QStringLiteral("-1");
    return reply;
}

// An in-memory EntityTable over a fixed list of rows. When failing is set, each query throws
// EDatabaseError before it looks at the rows, which drives LerDebugDB down its error path.
class FakeTabDB : public EntityTable {
public:
    FakeTabDB(QStringList rows, bool failing) : m_rows(std::move(rows)), m_failing(failing) {}
    bool contains(const QString& db) override
    {
        failIfAsked();
        return m_rows.contains(db);
    }
    std::optional<QString> first() override
    {
        failIfAsked();
        if (m_rows.isEmpty())
            return std::nullopt;
        // The first row is the smallest by string comparison. With the rows 7, " 3 " and 9, the
        // leading space sorts first, so " 3 " comes back. The rows expect "3", so the value
        // LerDebugDB returns has been trimmed.
        return *std::min_element(m_rows.begin(), m_rows.end());
    }

private:
    // Both queries call this first, so a failing table throws whichever query LerDebugDB asks.
    void failIfAsked() const
    {
        if (m_failing)
            throw EDatabaseError(QStringLiteral("connection lost"));
    }
    QStringList m_rows;
    bool m_failing;
};

} // namespace

class TestHandshakeRecords : public QObject {
    Q_OBJECT

private slots:
    void requestLayout()
    {
        const TEvCriptografa cipher(kKey);
        const QByteArray record = handshake::encodeRequest(
            {QStringLiteral("305419896"), QStringLiteral("TESTAUTH305419896"), QStringLiteral("0")}, cipher);
        // 303 bytes is three fields of 101 bytes each, a length byte plus 100 bytes of text,
        // starting at 0, 101 and 202.
        QCOMPARE(record.size(), qsizetype{303});
        QCOMPARE(fieldText(record, 0), cipher.TextToCriptoHex(QStringLiteral("305419896")).toLatin1());
        QCOMPARE(fieldText(record, 101), cipher.TextToCriptoHex(QStringLiteral("TESTAUTH305419896")).toLatin1());
        QCOMPARE(fieldText(record, 202), cipher.TextToCriptoHex(QStringLiteral("0")).toLatin1());
        // The bytes after each text stay zero.
        QCOMPARE(record.mid(1 + 18, 100 - 18), QByteArray(100 - 18, '\0'));
    }

    void replyLayout()
    {
        const TEvCriptografa cipher(kKey);
        const QByteArray record = handshake::encodeReply(sampleReply(), cipher);
        // 1003 bytes: the field offsets and widths behind this size are traced where the refusal
        // rows are listed.
        QCOMPARE(record.size(), qsizetype{1003});
        // Each field holds the enciphered hex text in Latin-1 bytes, so expected values are built
        // through the same cipher, not written out.
        const auto hex = [&](const QString& plain) { return cipher.TextToCriptoHex(plain).toLatin1(); };
        QCOMPARE(fieldText(record, 0), hex(QStringLiteral("JOS\u00C9")));
        QCOMPARE(fieldText(record, 121), hex(QStringLiteral("segundo")));
        QCOMPARE(fieldText(record, 343), hex(QStringLiteral("4711")));
        QCOMPARE(fieldText(record, 444), hex(QStringLiteral("ABCDE")));
        QCOMPARE(fieldText(record, 545), hex(QStringLiteral("sexto")));
        QCOMPARE(fieldText(record, 646), hex(QStringLiteral("TESTAUTH123")));
        QCOMPARE(fieldText(record, 747), hex(QStringLiteral("T")));
        // The logged-in mark takes 11 bytes from 747. The 101 bytes from 758 up to the permission
        // field at 859 are never read, which the "unread bytes" refusal row shows.
        QCOMPARE(fieldText(record, 859), hex(QStringLiteral("T")));
        QCOMPARE(fieldText(record, 890), hex(QStringLiteral("12")));
        QCOMPARE(fieldText(record, 902), hex(QStringLiteral("-1")));
        // Characters travel as Windows-1252 bytes: "€" is 0x80.
        QCOMPARE(cipher.CriptoHexToText(QString::fromLatin1(fieldText(record, 222))).right(1), QString(QChar(0x80)));
    }

    // Only some fields are compared. The name carries "€" and "É" through Windows-1252 and back.
    void replyRoundTrip()
    {
        const TEvCriptografa cipher(kKey);
        const handshake::Reply sent = sampleReply();
        const std::optional<handshake::Reply> read = handshake::decodeReply(handshake::encodeReply(sent, cipher),
                                                                            cipher);
        QVERIFY(read);
        QCOMPARE(read->login, sent.login);
        QCOMPARE(read->name, sent.name);
        QCOMPARE(read->code, sent.code);
        QCOMPARE(read->field5, sent.field5);
        QCOMPARE(read->authenticator, sent.authenticator);
        QCOMPARE(read->db, sent.db);
        QCOMPARE(read->field12, sent.field12);
    }

    // The entity field holds 11 hex digits: five whole characters. The cipher reverses the text,
    // so they are the last five of the number.
    void aLongEntityNumberIsCut()
    {
        const TEvCriptografa cipher(kKey);
        handshake::Reply sent = sampleReply();
        // A 15-digit entity number, longer than its 11-digit field can hold.
        sent.db = QStringLiteral("100000000000042");
        const QByteArray record = handshake::encodeReply(sent, cipher);
        // The length byte at the entity field says 11, the field's full width, not the number's
        // own length.
        QCOMPARE(static_cast<quint8>(record.at(890)), quint8{11});
        QCOMPARE(handshake::decodeReply(record, cipher)->db, QStringLiteral("00042"));
    }

    // The rows trace the reply's layout. Login is at 0 with room for 120, then 100-byte texts at
    // 121 and 222. The name at 222 has room for 120, then 100-byte texts at 343, 444, 545 and 646.
    // The logged-in mark at 747 has room for 10, then 101 unread bytes. Permission at 859 has room
    // for 30, the entity at 890 has room for 11, and the twelfth text at 902 has room for 100,
    // ending at 1003. A length one past a field's room is refused.
    void recordsThatDoNotFillTheirLayoutAreRefused_data()
    {
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<qsizetype>("lengthOffset");
        QTest::addColumn<quint8>("length");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("whole record") << qsizetype{1003} << qsizetype{-1} << quint8{0} << true;
        QTest::newRow("one byte short") << qsizetype{1002} << qsizetype{-1} << quint8{0} << false;
        QTest::newRow("empty") << qsizetype{0} << qsizetype{-1} << quint8{0} << false;
        // 121 is one past the login's room of 120, so the text would run into the next field's
        // length byte.
        QTest::newRow("login length 121") << qsizetype{1003} << qsizetype{0} << quint8{121} << false;
        QTest::newRow("login length 120") << qsizetype{1003} << qsizetype{0} << quint8{120} << true;
        QTest::newRow("logged-in mark length 11") << qsizetype{1003} << qsizetype{747} << quint8{11} << false;
        QTest::newRow("permission length 31") << qsizetype{1003} << qsizetype{859} << quint8{31} << false;
        QTest::newRow("entity length 12") << qsizetype{1003} << qsizetype{890} << quint8{12} << false;
        QTest::newRow("twelfth text length 101") << qsizetype{1003} << qsizetype{902} << quint8{101} << false;
        // Byte 758 lies between the logged-in mark and the permission field, so even 255 there
        // leaves the record accepted.
        QTest::newRow("unread bytes are not checked") << qsizetype{1003} << qsizetype{758} << quint8{255} << true;
    }

    // The length byte is changed before truncation. For the whole-record rows, truncating to 1003
    // changes nothing.
    void recordsThatDoNotFillTheirLayoutAreRefused()
    {
        QFETCH(qsizetype, size);
        QFETCH(qsizetype, lengthOffset);
        QFETCH(quint8, length);
        QFETCH(bool, accepted);
        const TEvCriptografa cipher(kKey);
        QByteArray record = handshake::encodeReply(sampleReply(), cipher);
        // A negative offset means the row only tests the record's size and leaves every length
        // byte as encoded.
        if (lengthOffset >= 0)
            record[lengthOffset] = static_cast<char>(length);
        record.truncate(size);
        QCOMPARE(handshake::decodeReply(record, cipher).has_value(), accepted);
    }

    // The request is checked the same way: a whole record decodes, and one byte less is refused.
    void aShortRequestIsRefused()
    {
        const TEvCriptografa cipher(kKey);
        QByteArray record = handshake::encodeRequest({QStringLiteral("1"), QStringLiteral("A1"), QStringLiteral("0")},
                                                     cipher);
        QCOMPARE(handshake::decodeRequest(record, cipher)->authenticator, QStringLiteral("A1"));
        // 302 bytes, one short of the request's 303.
        record.chop(1);
        QVERIFY(!handshake::decodeRequest(record, cipher));
    }

    void lerDebugDB_data()
    {
        QTest::addColumn<QString>("configured");
        QTest::addColumn<QStringList>("entityTable");
        QTest::addColumn<bool>("failing");
        QTest::addColumn<QString>("expected");
        // The entity " 3 " has spaces, so the rows show both trimming and which row counts as
        // first.
        const QStringList rows{QStringLiteral("7"), QStringLiteral(" 3 "), QStringLiteral("9")};
        QTest::newRow("configured entity exists") << QStringLiteral("7") << rows << false << QStringLiteral("7");
        QTest::newRow("configured value is trimmed") << QStringLiteral("  9 ") << rows << false << QStringLiteral("9");
        // "5" is not in the table, so the result falls back to the table's first entity, " 3 "
        // trimmed to "3".
        QTest::newRow("unknown entity gives the first") << QStringLiteral("5") << rows << false << QStringLiteral("3");
        // With no rows to fall back on, the configured value itself is returned.
        QTest::newRow("unknown entity, empty table")
            << QStringLiteral("5") << QStringList() << false << QStringLiteral("5");
        QTest::newRow("nothing configured gives the first") << QString() << rows << false << QStringLiteral("3");
        QTest::newRow("nothing configured, empty table") << QString() << QStringList() << false << QString();
        // The table throws on its first query, and the row expects an empty result, not the
        // configured "7".
        QTest::newRow("database error") << QStringLiteral("7") << rows << true << QString();
    }

    // LerDebugDB gets the configured value and the table, and every outcome is decided by those
    // two alone.
    void lerDebugDB()
    {
        QFETCH(QString, configured);
        QFETCH(QStringList, entityTable);
        QFETCH(bool, failing);
        QFETCH(QString, expected);
        FakeTabDB table(entityTable, failing);
        QCOMPARE(LerDebugDB(configured, table), expected);
    }

    void moduleNumber_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::newRow("this program") << QStringLiteral("AuditraDB");
        QTest::newRow("with extension, lower case") << QStringLiteral("auditradb.exe");
        QTest::newRow("unknown") << QStringLiteral("OUTRO.EXE");
    }

    // Every file name in the rows, the program's own included, is expected to give module number
    // "0".
    void moduleNumber()
    {
        QFETCH(QString, fileName);
        QCOMPARE(ModuloDoExecutavel(fileName), QStringLiteral("0"));
    }
};

QTEST_GUILESS_MAIN(TestHandshakeRecords)
#include "tst_handshake_records.moc"
