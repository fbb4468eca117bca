// The XML layout of the export: every character of a text comes back from a real parser exactly,
// nulls apart from empty texts, values of every column type in their documented form.
#include "XmlDataset.h"
#include "app/output/DatasetXmlWriter.h"
#include "core/Win1252.h"

#include <QBuffer>
#include <QDate>
#include <QDateTime>
#include <QTest>

using namespace auditra;

namespace {

// Builds a column definition; size and scale default to 0 and required to false, so most calls
// give only a name and a type.
FieldDef field(const char* name, FieldType type, int size = 0, int scale = 0, bool required = false)
{
    FieldDef f;
    f.name = QString::fromLatin1(name);
    f.type = type;
    f.size = size;
    f.scale = scale;
    f.required = required;
    return f;
}

// Writes through DatasetXmlWriter into memory in the order begin, one writeRow per row, finish; a
// writer error ends the test process, so the tests only ever parse finished documents.
QByteArray document(const QList<FieldDef>& fields, const QList<QVariantList>& rows)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    DatasetXmlWriter writer(&buffer);
    writer.begin(fields);
    for (const QVariantList& row : rows)
        writer.writeRow(row);
    writer.finish();
    if (writer.hasError())
        qFatal("the writer failed");
    return bytes;
}

// Takes the bytes by value because QBuffer reads from a non-const QByteArray.
test::XmlDataset parse(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return test::readXmlDataset(buffer);
}

} // namespace

class TestDatasetXml : public QObject {
    Q_OBJECT
private slots:
    void textsComeBackExactly_data()
    {
        QTest::addColumn<QString>("text");
        // XML parsers turn CR LF and a lone CR into LF, so these texts come back only if the
        // writer protects each CR.
        QTest::newRow("CR LF") << QString("um\r\ndois\r\n");
        QTest::newRow("lone CR and LF") << QString("a\rb\nc\r\r\n\n");
        QTest::newRow("tab and blanks") << QString("  \tx  ");
        QTest::newRow("mark-up characters") << QString("it's \"<a & b>\" ]]>");
        QTest::newRow("outside ASCII") << QString::fromUtf8("ação € ÿ 😀");
        // XML 1.0 allows neither U+0000 nor most C0 controls, even as references, nor U+FFFE,
        // U+FFFF or a lone surrogate.
        QTest::newRow("control characters") << QString("\x01 a \x1f\v\f") + QChar(0) + QString("z");
        QTest::newRow("non-characters and lone surrogates")
            << QString(QChar(0xFFFE)) + QChar(0xFFFF) + QChar(0xD800) + "x" + QChar(0xDC00);
        QTest::newRow("empty") << QString("");
        QTest::newRow("null") << QString();
    }
    void textsComeBackExactly()
    {
        QFETCH(QString, text);
        const QList<FieldDef> fields{field("LOG", FieldType::Memo), field("USUARIO", FieldType::String, 255)};
        // A null QString becomes an invalid QVariant, so the writer is handed a null and not an
        // empty text.
        const QVariant value = text.isNull() ? QVariant() : QVariant(text);
        // The second row puts a null and a plain value where the first had the tested text, so
        // anything carried over from the first row shows.
        const test::XmlDataset back = parse(document(fields, {{value, value}, {QVariant(), QString("z")}}));
        QCOMPARE(back.error, QString());
        QCOMPARE(back.rows.size(), 2);
        QCOMPARE(back.rows[0].size(), 2);
        // QString's == treats null and empty as equal, so the null state needs its own comparison.
        QCOMPARE(back.rows[0][0].isNull(), text.isNull());
        QCOMPARE(back.rows[0][0], text);
        QCOMPARE(back.rows[0][1], text);
        QVERIFY(back.rows[1][0].isNull()); // each row starts afresh
        QCOMPARE(back.rows[1][1], QString("z"));
    }

    // The export writes texts from the bytes the server sends: every byte of the character set must
    // give the document, and the parser the text, of the decoded value.
    void bytesComeBackAsTheirDecodedText()
    {
        QByteArray every;
        // All 256 byte values, decoded once into the text the export should produce from them.
        for (int b = 0; b < 256; ++b)
            every.append(char(b));
        const QString text = win1252::decode(every);
        // Writes a one-value document from the raw bytes or from the decoded text; both paths must
        // give identical bytes.
        const auto write = [&](bool fromBytes) {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            DatasetXmlWriter writer(&buffer);
            writer.begin({field("LOG", FieldType::Memo)});
            writer.beginRow();
            if (fromBytes)
                writer.writeWin1252(every);
            else
                writer.writeText(text);
            writer.endRow();
            writer.finish();
            return bytes;
        };
        const QByteArray fromBytes = write(true);
        QCOMPARE(fromBytes, write(false));
        const test::XmlDataset back = parse(fromBytes);
        QCOMPARE(back.error, QString());
        // value() gives an empty default for a missing row or value, so a short document fails
        // this comparison rather than indexing out of range.
        QCOMPARE(back.rows.value(0).value(0), text);
    }

    void documentIsUtf8WithCarriageReturnsAsReferences()
    {
        const QByteArray bytes = document({field("LOG", FieldType::Memo)}, {{QString::fromUtf8("ç\r\n")}});
        QVERIFY(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
        // \xc3\xa7 is ç in UTF-8; the CR is written as the reference &#13; so a parser keeps it,
        // while the LF is written as itself.
        QVERIFY(bytes.contains("<v>\xc3\xa7&#13;\n</v>"));
    }

    // A quoted column name may hold any character: attributes keep tabs and line feeds, and put
    // U+FFFD where XML cannot carry a character at all.
    void columnNamesComeBack()
    {
        // XML turns a literal tab, LF or CR in an attribute into a space, so these survive only as
        // references; U+0001 and the lone surrogate are expected back as U+FFFD.
        const QString name = QString("a\"b'<c>&d\te\nf\rg") + QChar(1) + QChar(0xD800) + QString::fromUtf8("ã😀");
        FieldDef column = field("", FieldType::Memo);
        column.name = name;
        const test::XmlDataset back = parse(document({column}, {}));
        QCOMPARE(back.error, QString());
        QCOMPARE(back.columns.value(0).name,
                 QString("a\"b'<c>&d\te\nf\rg") + QChar(0xFFFD) + QChar(0xFFFD) + QString::fromUtf8("ã😀"));
    }

    void columnsAndValuesInTheirForms()
    {
        const QList<FieldDef> fields{field("ID", FieldType::BigInt, 0, 0, true),
                                     field("DATA", FieldType::Date),
                                     field("HORA", FieldType::Time),
                                     field("QUANDO", FieldType::Timestamp),
                                     field("VALOR", FieldType::Numeric, 0, -2),
                                     field("TAXA", FieldType::Double),
                                     field("ATIVO", FieldType::Boolean),
                                     field("WEB", FieldType::String, 1, 0, true),
                                     field("FOTO", FieldType::Blob)};
        // 9007199254740993 is 2^53 + 1, which a double cannot hold, so it comes back exactly only
        // if the bigint never passes through floating point.
        const QVariantList row{qint64(9007199254740993LL),
                               QDate(2024, 3, 5),
                               QTime(8, 30, 0, 250),
                               QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)),
                               12.5,
                               0.1,
                               true,
                               QString("N"),
                               QByteArray("\x00\xff", 2)};
        const test::XmlDataset back = parse(document(fields, {row}));
        QCOMPARE(back.error, QString());
        QCOMPARE(back.columns.size(), 9);
        QCOMPARE(back.columns[0].name, QString("ID"));
        QCOMPARE(back.columns[0].type, QString("bigint"));
        QVERIFY(back.columns[0].required);
        QCOMPARE(back.columns[7].type, QString("string"));
        QCOMPARE(back.columns[7].size, QString("1"));
        QVERIFY(!back.columns[8].required);
        // Expected forms: ISO date, time and timestamp with milliseconds, the timestamp joined by
        // T, the numeric with two decimals for scale -2, true, and the blob's two bytes in Base64,
        // AP8=.
        QCOMPARE(back.rows.value(0),
                 (QStringList{"9007199254740993", "2024-03-05", "08:30:00.250", "2024-12-31T23:59:59.000", "12.50",
                              "0.1", "true", "N", "AP8="}));
    }
};

QTEST_GUILESS_MAIN(TestDatasetXml)
#include "tst_dataset_xml.moc"
