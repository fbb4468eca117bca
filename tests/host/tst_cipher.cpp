// The text cipher against vectors worked out from its algorithms, its round trips, property
// semantics and failure cases.
#include "config/DeploySettings.h"
#include "core/Exceptions.h"
#include "host/TEvCriptografa.h"

#include <QTest>

using auditra::TEvCriptografa;

namespace {

// Tests TEvCriptografa, whose simple forms XOR each character's low byte with a key-derived byte
// over the reversed text, and whose Cripto128 form puts a seed, drawn anew on each call, in front.
// Known vectors pin the exact output, and round trips check the sizes and which forms keep every
// character. The property tests pin how Text, CriptoBin and CriptoHex stay in step: writing one
// recomputes the other two, writing an unchanged value does nothing, and a new key empties all
// three. Empty or blank input or keys give empty results, while malformed Cripto128 input throws
// EConvertError.
const QString kTestKey = QStringLiteral("Hs;Key=Test#2024");

// Builds a string from raw UTF-16 code units, for vectors whose characters are control codes or
// hard to type.
QString codes(std::initializer_list<char16_t> units)
{
    QString text;
    for (const char16_t unit : units)
        text += QChar(unit);
    return text;
}

} // namespace

class TestCipher : public QObject {
    Q_OBJECT

private slots:
    void knownVectors_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("criptoBin");
        QTest::addColumn<QString>("criptoHex");
        // "xy" reversed is "yx": 'y' meets the second key character ('B' + 1), 'x' the first ('A' + 2).
        QTest::newRow("first position uses the second key character")
            << QStringLiteral("AB") << QStringLiteral("xy") << QStringLiteral(":;") << QStringLiteral("3A3B");
        // With one key character every position uses it plus the position: reversed 'cba' gives
        // 0x63 ^ 0x24, 0x62 ^ 0x25 and 0x61 ^ 0x26, and each of these is 0x47, 'G'.
        QTest::newRow("one-character key")
            << QStringLiteral("#") << QStringLiteral("abc") << QStringLiteral("GGG") << QStringLiteral("474747");
        QTest::newRow("digits under the test key")
            << kTestKey << QStringLiteral("12345") << QStringLiteral("A\t}[O") << QStringLiteral("41097D5B4F");
        QTest::newRow("accents") << kTestKey << QStringLiteral("Ação") << codes({0x1B, 0xDE, 0xA9, 0x28})
                                 << QStringLiteral("1BDEA928");
        QTest::newRow("four punctuation characters")
            << QStringLiteral("!@#$") << QStringLiteral("MASTER") << codes({0x13, 0x60, 0x73, 0x76, 0x04, 0x64})
            << QStringLiteral("136073760464");
        // Only the low byte changes, 0xA9 ^ 0x43 = 0xEA; the high byte 0x03 stays in the binary
        // form but is dropped from the hex form, which writes two digits per character.
        QTest::newRow("high byte passes through")
            << QStringLiteral("AB") << codes({0x03A9}) << codes({0x03EA}) << QStringLiteral("EA");
        QTest::newRow("empty text") << kTestKey << QString() << QString() << QString();
    }

    void knownVectors()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(QString, criptoBin);
        QFETCH(QString, criptoHex);
        const TEvCriptografa cipher(key);
        // Deciphering the binary form gives the text back because XOR with the same byte sequence
        // undoes itself.
        QCOMPARE(cipher.TextToCriptoBin(text), criptoBin);
        QCOMPARE(cipher.TextToCriptoHex(text), criptoHex);
        QCOMPARE(cipher.CriptoBinToText(criptoBin), text);
    }

    void hexInput_data()
    {
        QTest::addColumn<QString>("hex");
        QTest::addColumn<QString>("text");
        // Hex input is read without regard to case, and with key 'AB' a one-byte input meets only
        // 'B' + 1 = 0x43, so each expected character below is the byte XOR 0x43.
        QTest::newRow("lower-case digits") << QStringLiteral("3a3b") << QStringLiteral("xy");
        QTest::newRow("final single digit ignored") << QStringLiteral("3A3B7") << QStringLiteral("xy");
        // A non-hexadecimal digit counts as -1 and the byte wraps: G0 = 0xF0, 0G = 0xFF, zz = 0xEF.
        QTest::newRow("non-hex high digit") << QStringLiteral("G0") << codes({0xB3});
        QTest::newRow("non-hex low digit") << QStringLiteral("0G") << codes({0xBC});
        QTest::newRow("two non-hex digits") << QStringLiteral("zz") << codes({0xAC});
        // "ß" upper-cases to "SS"; still one digit, worth -1: -16 + 10 = 0xFA.
        QTest::newRow("a digit that upper-cases to two letters") << QStringLiteral("ßA") << codes({0xFA ^ 0x43});
    }

    void hexInput()
    {
        QFETCH(QString, hex);
        QFETCH(QString, text);
        QCOMPARE(TEvCriptografa(QStringLiteral("AB")).CriptoHexToText(hex), text);
    }

    void roundTrips_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("below256");
        // below256 says whether the hex form can carry every character, since above 0xFF it keeps
        // only the low byte.
        QTest::newRow("plain") << kTestKey << QStringLiteral("Usuário MASTER 123") << true;
        // Covers all 256 low-byte values, NUL included, under a key other than the test key.
        QTest::newRow("every byte") << QStringLiteral("!@#$") << [] {
            QString all;
            for (char16_t c = 0; c < 256; ++c)
                all += QChar(c);
            return all;
        }() << true;
        QTest::newRow("beyond Latin-1") << kTestKey << QStringLiteral("€ Ω 中文") << false;
        QTest::newRow("key longer than text") << kTestKey << QStringLiteral("a") << true;
    }

    void roundTrips()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(bool, below256);
        const TEvCriptografa cipher(key);
        const QString bin = cipher.TextToCriptoBin(text);
        // The binary form has one character per input character and the hex form two upper-case
        // digits per character, whatever the key.
        QCOMPARE(bin.size(), text.size());
        QCOMPARE(cipher.CriptoBinToText(bin), text);
        const QString hex = cipher.TextToCriptoHex(text);
        QCOMPARE(hex.size(), text.size() * 2);
        QCOMPARE(hex, hex.toUpper());
        // The hex round trip holds exactly when every character is below 256, because the hex form
        // loses the high byte.
        QCOMPARE(cipher.CriptoHexToText(hex) == text, below256);
    }

    void emptyKeyGivesEmptyResults()
    {
        // An empty key makes every conversion, Cripto128 included, return an empty string instead
        // of failing.
        const TEvCriptografa cipher{QString()};
        const QString text = QStringLiteral("abc");
        QCOMPARE(cipher.TextToCriptoBin(text), QString());
        QCOMPARE(cipher.CriptoBinToText(text), QString());
        QCOMPARE(cipher.TextToCriptoHex(text), QString());
        QCOMPARE(cipher.CriptoHexToText(QStringLiteral("4142")), QString());
        QCOMPARE(cipher.TextToCripto128(text), QString());
    }

    void constructorSetsOnlyTheKey()
    {
        const TEvCriptografa cipher(kTestKey);
        QCOMPARE(cipher.Key(), kTestKey);
        // The constructor fills none of the three forms; they stay empty until one of them is
        // written.
        QVERIFY(cipher.Text().isEmpty() && cipher.CriptoBin().isEmpty() && cipher.CriptoHex().isEmpty());
    }

    void theDefaultKeyIsTheViewerKey()
    {
        // The default constructor reads the viewer key from the deployment settings, so the test
        // points them at the shared test file and resets the instance afterwards so that later
        // tests do not see it.
        auditra::DeploySettings::useFile(qEnvironmentVariable("AUDITRA_SOURCE_DIR")
                                         + QStringLiteral("/tests/deploy.ini"));
        QCOMPARE(TEvCriptografa().Key(), QStringLiteral("TestViewerKey#1"));
        auditra::DeploySettings::resetInstance();
    }

    void propertyWritesKeepTheFormsTogether()
    {
        TEvCriptografa cipher(QStringLiteral("AB"));
        // Writing Text fills both cipher forms; writing CriptoBin then recomputes Text by
        // deciphering it and CriptoHex from that Text.
        cipher.setText(QStringLiteral("xy"));
        QCOMPARE(cipher.CriptoBin(), QStringLiteral(":;"));
        QCOMPARE(cipher.CriptoHex(), QStringLiteral("3A3B"));

        cipher.setCriptoBin(QStringLiteral("GGG"));
        QCOMPARE(cipher.Text(), cipher.CriptoBinToText(QStringLiteral("GGG")));
        QCOMPARE(cipher.CriptoHex(), cipher.TextToCriptoHex(cipher.Text()));

        // The written form is stored as given; the two others follow from it.
        cipher.setCriptoHex(QStringLiteral("3a3b"));
        QCOMPARE(cipher.CriptoHex(), QStringLiteral("3a3b"));
        QCOMPARE(cipher.Text(), QStringLiteral("xy"));
        QCOMPARE(cipher.CriptoBin(), QStringLiteral(":;"));
    }

    void writingTheSameValueChangesNothing()
    {
        TEvCriptografa cipher(QStringLiteral("AB"));
        cipher.setCriptoHex(QStringLiteral("3a3b"));
        cipher.setText(QStringLiteral("xy")); // unchanged: CriptoHex is not recomputed to "3A3B"
        QCOMPARE(cipher.CriptoHex(), QStringLiteral("3a3b"));
        // Setting the same key again keeps the three forms; only a different key clears them.
        cipher.setKey(QStringLiteral("AB"));
        QCOMPARE(cipher.Text(), QStringLiteral("xy"));
    }

    void aNewKeyEmptiesTheRest()
    {
        TEvCriptografa cipher(QStringLiteral("AB"));
        cipher.setText(QStringLiteral("xy"));
        // A different key discards Text and both cipher forms rather than recomputing them under
        // the new key.
        cipher.setKey(kTestKey);
        QCOMPARE(cipher.Key(), kTestKey);
        QVERIFY(cipher.Text().isEmpty() && cipher.CriptoBin().isEmpty() && cipher.CriptoHex().isEmpty());
    }

    void cripto128KnownVectors_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("text");
        // The first two hex digits are the seed, here 5A, followed by one digit pair per
        // character, so 20 digits carry 9 characters.
        QTest::newRow("seed 5A") << QStringLiteral("5A88B4B5F17EB3014191") << QStringLiteral("Olá mundo");
        // As with the hex form, a trailing odd digit is dropped: seed 00 and the single pair AB
        // decipher to 0x8A.
        QTest::newRow("final single digit ignored") << QStringLiteral("00ABC") << codes({0x8A});
    }

    void cripto128KnownVectors()
    {
        QFETCH(QString, input);
        QFETCH(QString, text);
        QCOMPARE(TEvCriptografa(QStringLiteral("!@#$")).Cripto128ToText(input), text);
    }

    void cripto128RoundTrips()
    {
        const TEvCriptografa cipher(kTestKey);
        // Leading and trailing blanks and every character from 1 to 254 must come back unchanged,
        // so blanks matter only when the whole input is blank.
        QString text = QStringLiteral("  leading and trailing blanks  ");
        for (char16_t c = 1; c < 255; ++c)
            text += QChar(c);
        const QString first = cipher.TextToCripto128(text);
        // Two seed digits plus two upper-case digits per character.
        QCOMPARE(first.size(), 2 + 2 * text.size());
        QCOMPARE(first, first.toUpper());
        QCOMPARE(cipher.Cripto128ToText(first), text);
        // The seed is drawn anew on each call: a few tries give a second form, deciphering the same.
        QString other = first;
        // Allowing up to 20 tries means the test fails only if the same seed comes up 20 times in
        // a row.
        for (int i = 0; i < 20 && other == first; ++i)
            other = cipher.TextToCripto128(text);
        QVERIFY(other != first);
        QCOMPARE(cipher.Cripto128ToText(other), text);
    }

    void cripto128BlankInputOrKey()
    {
        // An input or key made only of blanks gives an empty result, and even the Cripto128 reader
        // throws no exception for it.
        QCOMPARE(TEvCriptografa(kTestKey).TextToCripto128(QStringLiteral("   ")), QString());
        QCOMPARE(TEvCriptografa(kTestKey).Cripto128ToText(QStringLiteral("  ")), QString());
        QCOMPARE(TEvCriptografa(QStringLiteral("  ")).TextToCripto128(QStringLiteral("abc")), QString());
        QCOMPARE(TEvCriptografa(QStringLiteral("  ")).Cripto128ToText(QStringLiteral("5A88")), QString());
    }

    void cripto128ConversionErrors_data()
    {
        QTest::addColumn<QString>("input");
        // Unlike CriptoHexToText, the Cripto128 reader rejects bad input: a seed with no pair
        // after it, a non-hex digit in the seed or in a pair, or a blank inside a pair each throw
        // EConvertError.
        QTest::newRow("seed only") << QStringLiteral("5A");
        QTest::newRow("non-hex seed") << QStringLiteral("ZZ88");
        QTest::newRow("non-hex pair") << QStringLiteral("5A8G");
        QTest::newRow("blank in a pair") << QStringLiteral("5A 8");
    }

    void cripto128ConversionErrors()
    {
        QFETCH(QString, input);
        QVERIFY_THROWS_EXCEPTION(auditra::EConvertError, TEvCriptografa(kTestKey).Cripto128ToText(input));
    }
};

QTEST_GUILESS_MAIN(TestCipher)
#include "tst_cipher.moc"
