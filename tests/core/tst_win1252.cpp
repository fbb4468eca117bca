/*
 * Tests the win1252 codec. Each of the 256 bytes must decode to exactly one character and encode
 * back to itself, and the 0x80–0x9F range must map to its Windows-1252 characters. encode throws
 * EFDException naming the first character it cannot encode, both quoted and as U+ code, and
 * firstUnencodable reports it as a code point. encodeReplacing writes '?' for each such character.
 */
#include "core/Exceptions.h"
#include "core/Win1252.h"
#include "support/CaseCheck.h"

#include <QTest>

using namespace auditra;

class TestWin1252 : public QObject {
    Q_OBJECT
private slots:
    void everyByteRoundTrips()
    {
        for (int b = 0; b < 256; ++b) {
            const QByteArray byte(1, char(b));
            const QString text = win1252::decode(byte);
            CASE_COMPARE(QString("byte %1").arg(b), text.size(), 1);
            CASE_COMPARE(QString("byte %1").arg(b), win1252::encode(text), byte);
        }
    }

    void highControlsMapToTheirCharacters()
    {
        QCOMPARE(win1252::decode(QByteArray("\x80\x8A\x9F\xE7\xE3")), QStringLiteral("€ŠŸçã"));
    }

    void unencodableCharacterIsNamed()
    {
        try {
            win1252::encode(QStringLiteral("Conceição ş"));
            QFAIL("no error");
        } catch (const EFDException& e) {
            QVERIFY(e.message().contains(QStringLiteral("\"ş\"")));
            QVERIFY(e.message().contains(QStringLiteral("U+015F")));
        }
        // The emoji is a surrogate pair of two UTF-16 units, yet it is reported as the single code
        // point 0x1F600.
        QCOMPARE(win1252::firstUnencodable(QStringLiteral("ok 😀")), std::optional<char32_t>(0x1F600));
        QVERIFY(!win1252::firstUnencodable(QStringLiteral("Ação €")).has_value());
    }

    // A character outside the table, even one of two UTF-16 units, becomes one replacement.
    void unencodableCharacterCanBeReplaced()
    {
        // Traced: ş becomes '?', € becomes 0x80, the space stays, the two-unit emoji becomes one
        // '?', and ç becomes 0xE7.
        QCOMPARE(win1252::encodeReplacing(QStringLiteral("ş€ 😀ç")), QByteArray("?\x80 ?\xE7"));
    }
};

QTEST_APPLESS_MAIN(TestWin1252)
#include "tst_win1252.moc"
