/*
 * Writes a dataset as an XML document through an XmlWriter. begin writes the root element with its
 * format and version, then a fields list giving each column's name, its type name and, by type,
 * its size, scale and required flag, and opens the rows element. Rows go either through writeRow
 * with a QVariantList or value by value between beginRow and endRow, and finish closes the
 * document and flushes it. Integers, dates and times are formatted by AsciiValue, and texts by
 * writeText or writeWin1252. Every value call reads its column's type from the field list kept by
 * begin, so begin must come first.
 */
#include "app/output/DatasetXmlWriter.h"

#include "core/Win1252.h"
#include "data/fb/Statement.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

#include <array>
#include <cstring>

namespace auditra {
namespace {

// The element name of every value, including nulls.
constexpr QLatin1StringView kValue("v");

// A value written as ASCII from a buffer on the stack: the dates, times and integers of every row
// cost no allocation (Qt's ISO forms also go through a printf-style formatter).
class AsciiValue {
public:
    QLatin1StringView view() const { return {m_text.data(), m_size}; }

    // Puts the sign first, then zero padding, then the digits, which are collected in reverse. For
    // -7 with width 3: '-', then magnitude 7 gives reversed "7" with count 1, two zeros fill the
    // width, and the result is "-007".
    AsciiValue& digits(qint64 value, int width = 1) // zero-padded to width
    {
        if (value < 0)
            put('-');
        // Negating in unsigned arithmetic gives the smallest qint64 its magnitude,
        // 9223372036854775808, without a signed overflow.
        quint64 magnitude = value < 0 ? 0 - quint64(value) : quint64(value);
        // Twenty places hold every quint64, whose largest value has 20 digits.
        std::array<char, 20> reversed;
        int count = 0;
        do {
            reversed[count++] = char('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        for (; width > count; --width)
            put('0');
        while (count > 0)
            put(reversed[--count]);
        return *this;
    }
    AsciiValue& put(char c)
    {
        m_text[m_size++] = c;
        return *this;
    }
    AsciiValue& isoDate(QDate date)
    {
        int year = 0;
        int month = 0;
        int day = 0;
        // getDate is used because QDate::year() can return a negative number for years before year
        // 1.
        date.getDate(&year, &month, &day); // one calendar conversion for the three parts
        // The year is padded to at least four digits, and the month and day to two each.
        return digits(year, 4).put('-').digits(month, 2).put('-').digits(day, 2);
    }
    AsciiValue& isoTime(QTime time)
    {
        return digits(time.hour(), 2)
            .put(':')
            .digits(time.minute(), 2)
            .put(':')
            .digits(time.second(), 2)
            .put('.')
            .digits(time.msec(), 3);
    }

private:
    // A timestamp with a four-digit year takes 23 characters, which is well within the 64.
    std::array<char, 64> m_text;
    qsizetype m_size = 0;
};

// The forms of the columns that are not written as ASCII or text as they are.
QString formattedValue(const FieldDef& field, const QVariant& value)
{
    switch (field.type) {
    case FieldType::Boolean:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case FieldType::Float:
    case FieldType::Double:
        // Uses the shortest form that reads back as the same double.
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case FieldType::Numeric:
        // Uses the absolute value of the scale, so a scale of -2 or 2 both give two decimals; for
        // example, 12.5 becomes "12.50".
        return QString::number(value.toDouble(), 'f', qAbs(field.scale));
    case FieldType::Blob:
        // Binary data goes out as Base64 text.
        return QString::fromLatin1(value.toByteArray().toBase64());
    default:
        return value.toString();
    }
}

} // namespace

QString datasetTypeName(FieldType type)
{
    switch (type) {
    case FieldType::String:
        return QStringLiteral("string");
    case FieldType::FixedChar:
        return QStringLiteral("char");
    case FieldType::SmallInt:
        return QStringLiteral("smallint");
    case FieldType::Integer:
        return QStringLiteral("integer");
    case FieldType::BigInt:
        return QStringLiteral("bigint");
    case FieldType::Numeric:
        return QStringLiteral("numeric");
    case FieldType::Float:
        return QStringLiteral("float");
    case FieldType::Double:
        return QStringLiteral("double");
    case FieldType::Date:
        return QStringLiteral("date");
    case FieldType::Time:
        return QStringLiteral("time");
    case FieldType::Timestamp:
        return QStringLiteral("timestamp");
    case FieldType::Boolean:
        return QStringLiteral("boolean");
    case FieldType::Memo:
        return QStringLiteral("memo");
    case FieldType::Blob:
        return QStringLiteral("blob");
    case FieldType::Unknown:
        break;
    }
    // Unknown, and any value the switch does not list, both end here.
    return QStringLiteral("unknown");
}

DatasetXmlWriter::DatasetXmlWriter(QIODevice* device) : m_xml(device) {}

void DatasetXmlWriter::begin(const QList<FieldDef>& fields)
{
    // Kept so that writeValue can look up each column's type by its index.
    m_fields = fields;
    m_xml.writeStartDocument();
    m_xml.writeCharacters(u"\n");
    m_xml.writeStartElement(QLatin1StringView("dataset"));
    m_xml.writeAttribute(QLatin1StringView("format"), u"auditra-dataset");
    m_xml.writeAttribute(QLatin1StringView("version"), u"1");
    m_xml.writeCharacters(u"\n");
    m_xml.writeStartElement(QLatin1StringView("fields"));
    for (const FieldDef& f : fields) {
        // The newlines and the two-space indent only lay out the text; they carry no data.
        m_xml.writeCharacters(u"\n  ");
        m_xml.writeEmptyElement(QLatin1StringView("field"));
        m_xml.writeAttribute(QLatin1StringView("name"), f.name);
        m_xml.writeAttribute(QLatin1StringView("type"), datasetTypeName(f.type));
        // A size is written only for string and char columns, and a scale only for numeric ones.
        if (f.type == FieldType::String || f.type == FieldType::FixedChar)
            m_xml.writeAttribute(QLatin1StringView("size"), QString::number(f.size));
        if (f.type == FieldType::Numeric)
            m_xml.writeAttribute(QLatin1StringView("scale"), QString::number(qAbs(f.scale)));
        if (f.required)
            m_xml.writeAttribute(QLatin1StringView("required"), u"true");
    }
    m_xml.writeCharacters(u"\n");
    m_xml.writeEndElement();
    m_xml.writeCharacters(u"\n");
    m_xml.writeStartElement(QLatin1StringView("rows"));
}

void DatasetXmlWriter::writeRow(const QVariantList& values)
{
    beginRow();
    // value(c) returns a null QVariant past the end of the list, so a short list ends in nulls;
    // values beyond the column count are ignored.
    for (qsizetype c = 0; c < m_fields.size(); ++c)
        writeValue(c, values.value(c));
    endRow();
}

void DatasetXmlWriter::beginRow()
{
    m_xml.writeCharacters(u"\n");
    m_xml.writeStartElement(QLatin1StringView("row"));
}

void DatasetXmlWriter::endRow()
{
    m_xml.writeEndElement();
    // The 64 KiB argument is the block size the header describes, so output leaves in blocks of
    // about that size and not after every row.
    m_xml.flush(qsizetype{64} * 1024);
}

void DatasetXmlWriter::finish()
{
    m_xml.writeCharacters(u"\n");
    // The rows element is closed first, then writeEndDocument closes the root element.
    m_xml.writeEndElement(); // rows
    m_xml.writeCharacters(u"\n");
    m_xml.writeEndDocument();
    m_xml.flush();
}

void DatasetXmlWriter::writeNull()
{
    m_xml.writeEmptyElement(kValue);
    m_xml.writeAttribute(QLatin1StringView("null"), u"true");
}

void DatasetXmlWriter::writeValue(qsizetype column, const QVariant& value)
{
    // A null is written as an empty v element with null="true".
    if (value.isNull())
        return writeNull();
    AsciiValue ascii;
    switch (m_fields[column].type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::BigInt:
        ascii.digits(value.toLongLong());
        break;
    case FieldType::Date:
        ascii.isoDate(value.toDate());
        break;
    case FieldType::Time:
        ascii.isoTime(value.toTime());
        break;
    case FieldType::Timestamp:
        // The date and the time come from the same QVariant and are joined by 'T'.
        ascii.isoDate(value.toDate()).put('T').isoTime(value.toTime());
        break;
    case FieldType::String:
    case FieldType::FixedChar:
    case FieldType::Memo:
        return writeText(value.toString());
    default:
        // This covers Boolean, Float, Double, Numeric and Blob, and lets any other type fall back
        // to toString.
        return writeText(formattedValue(m_fields[column], value));
    }
    m_xml.writeStartElement(kValue);
    m_xml.writeCharacters(ascii.view());
    m_xml.writeEndElement();
}

void DatasetXmlWriter::writeValue(qsizetype column, const fb::RowStore& rows, const unsigned char* packed)
{
    // A null pointer stands for a null value.
    if (!packed)
        return writeNull();
    AsciiValue ascii;
    switch (m_fields[column].type) {
    case FieldType::String:
    case FieldType::FixedChar:
        // The packed text is a 32-bit length, read without alignment, followed by that many
        // Windows-1252 bytes.
        return writeWin1252(QByteArrayView(packed + sizeof(quint32), fb::readUnaligned<quint32>(packed)));
    case FieldType::SmallInt:
        ascii.digits(fb::readUnaligned<ISC_SHORT>(packed));
        break;
    case FieldType::Integer:
        ascii.digits(fb::readUnaligned<ISC_LONG>(packed));
        break;
    case FieldType::BigInt:
        ascii.digits(fb::readUnaligned<ISC_INT64>(packed));
        break;
    case FieldType::Date:
        ascii.isoDate(fb::toQDate(fb::readUnaligned<ISC_DATE>(packed)));
        break;
    case FieldType::Time:
        ascii.isoTime(fb::toQTime(fb::readUnaligned<ISC_TIME>(packed)));
        break;
    default: // the rarer types through their decoded value
        // Decodes the value into a QVariant and passes it to the other overload, which handles
        // timestamps, numerics, memos and the rest.
        return writeValue(column, rows.valueOf(int(column), packed));
    }
    m_xml.writeStartElement(kValue);
    m_xml.writeCharacters(ascii.view());
    m_xml.writeEndElement();
}

void DatasetXmlWriter::writeUnencodable(char16_t unit)
{
    m_xml.writeEmptyElement(QLatin1StringView("c"));
    // The UTF-16 unit is written in uppercase hexadecimal padded to four digits, so unit 0x1
    // becomes "0001".
    m_xml.writeAttribute(QLatin1StringView("u"), QString::number(unit, 16).rightJustified(4, u'0').toUpper());
}

void DatasetXmlWriter::writeWin1252(QByteArrayView bytes)
{
    m_xml.writeStartElement(kValue);
    while (!bytes.isEmpty()) {
        // writeWin1252Characters returns how many bytes it wrote; fewer than offered means the
        // byte at that index could not go into the document.
        const qsizetype written = m_xml.writeWin1252Characters(bytes);
        if (written == bytes.size())
            break;
        // That one byte is decoded to its single character, written as a c element, and the loop
        // resumes right after it.
        writeUnencodable(win1252::decode(bytes.sliced(written, 1)).front().unicode());
        bytes = bytes.sliced(written + 1);
    }
    m_xml.writeEndElement();
}

// Characters XML cannot carry go as <c u="XXXX"/>, their UTF-16 code in hexadecimal.
void DatasetXmlWriter::writeText(QStringView text)
{
    m_xml.writeStartElement(kValue);
    while (!text.isEmpty()) {
        const qsizetype written = m_xml.writeCharacters(text);
        if (written == text.size())
            break;
        writeUnencodable(text[written].unicode());
        // Skips the character just written as a c element and continues with the text after it.
        text = text.sliced(written + 1);
    }
    m_xml.writeEndElement();
}

} // namespace auditra
