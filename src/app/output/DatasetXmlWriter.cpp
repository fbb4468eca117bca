#include "app/output/DatasetXmlWriter.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

namespace auditra {
namespace {

constexpr QLatin1StringView kValue("v");

// A value written as ASCII from a buffer on the stack: the dates, times and integers of every row
// cost no allocation (Qt's ISO forms also go through a printf-style formatter).
class AsciiValue {
public:
    QLatin1StringView view() const { return QLatin1StringView(m_text, m_size); }

    AsciiValue& digits(qint64 value, int width = 1) // zero-padded to width
    {
        if (value < 0)
            put('-');
        quint64 magnitude = value < 0 ? 0 - quint64(value) : quint64(value);
        char reversed[20];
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
        return digits(date.year(), 4).put('-').digits(date.month(), 2).put('-').digits(date.day(), 2);
    }
    AsciiValue& isoTime(QTime time)
    {
        return digits(time.hour(), 2).put(':').digits(time.minute(), 2).put(':').digits(time.second(), 2)
            .put('.').digits(time.msec(), 3);
    }

private:
    char m_text[64];
    qsizetype m_size = 0;
};

// The forms of the columns that are not written as ASCII or text as they are.
QString formattedValue(const fb::FieldDef& field, const QVariant& value)
{
    switch (field.type) {
    case fb::FieldType::Boolean:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case fb::FieldType::Float:
    case fb::FieldType::Double:
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case fb::FieldType::Numeric:
        return QString::number(value.toDouble(), 'f', qAbs(field.scale));
    case fb::FieldType::Blob:
        return QString::fromLatin1(value.toByteArray().toBase64());
    default:
        return value.toString();
    }
}

} // namespace

QString datasetTypeName(fb::FieldType type)
{
    switch (type) {
    case fb::FieldType::String: return QStringLiteral("string");
    case fb::FieldType::FixedChar: return QStringLiteral("char");
    case fb::FieldType::SmallInt: return QStringLiteral("smallint");
    case fb::FieldType::Integer: return QStringLiteral("integer");
    case fb::FieldType::BigInt: return QStringLiteral("bigint");
    case fb::FieldType::Numeric: return QStringLiteral("numeric");
    case fb::FieldType::Float: return QStringLiteral("float");
    case fb::FieldType::Double: return QStringLiteral("double");
    case fb::FieldType::Date: return QStringLiteral("date");
    case fb::FieldType::Time: return QStringLiteral("time");
    case fb::FieldType::Timestamp: return QStringLiteral("timestamp");
    case fb::FieldType::Boolean: return QStringLiteral("boolean");
    case fb::FieldType::Memo: return QStringLiteral("memo");
    case fb::FieldType::Blob: return QStringLiteral("blob");
    case fb::FieldType::Unknown: break;
    }
    return QStringLiteral("unknown");
}

DatasetXmlWriter::DatasetXmlWriter(QIODevice* device) : m_xml(device) {}

void DatasetXmlWriter::begin(const QList<fb::FieldDef>& fields)
{
    m_fields = fields;
    m_xml.writeStartDocument();
    m_xml.writeCharacters(u"\n");
    m_xml.writeStartElement(QLatin1StringView("dataset"));
    m_xml.writeAttribute(QLatin1StringView("format"), u"auditra-dataset");
    m_xml.writeAttribute(QLatin1StringView("version"), u"1");
    m_xml.writeCharacters(u"\n");
    m_xml.writeStartElement(QLatin1StringView("fields"));
    for (const fb::FieldDef& f : fields) {
        m_xml.writeCharacters(u"\n  ");
        m_xml.writeEmptyElement(QLatin1StringView("field"));
        m_xml.writeAttribute(QLatin1StringView("name"), f.name);
        m_xml.writeAttribute(QLatin1StringView("type"), datasetTypeName(f.type));
        if (f.type == fb::FieldType::String || f.type == fb::FieldType::FixedChar)
            m_xml.writeAttribute(QLatin1StringView("size"), QString::number(f.size));
        if (f.type == fb::FieldType::Numeric)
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
    m_xml.flush(64 * 1024);
}

void DatasetXmlWriter::finish()
{
    m_xml.writeCharacters(u"\n");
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
    if (value.isNull())
        return writeNull();
    AsciiValue ascii;
    switch (m_fields[column].type) {
    case fb::FieldType::SmallInt:
    case fb::FieldType::Integer:
    case fb::FieldType::BigInt:
        ascii.digits(value.toLongLong());
        break;
    case fb::FieldType::Date:
        ascii.isoDate(value.toDate());
        break;
    case fb::FieldType::Time:
        ascii.isoTime(value.toTime());
        break;
    case fb::FieldType::Timestamp:
        ascii.isoDate(value.toDate()).put('T').isoTime(value.toTime());
        break;
    case fb::FieldType::String:
    case fb::FieldType::FixedChar:
    case fb::FieldType::Memo:
        return writeText(value.toString());
    default:
        return writeText(formattedValue(m_fields[column], value));
    }
    m_xml.writeStartElement(kValue);
    m_xml.writeCharacters(ascii.view());
    m_xml.writeEndElement();
}

void DatasetXmlWriter::writeValue(qsizetype column, const fb::RowStore& rows, int row)
{
    const fb::FieldType type = m_fields[column].type;
    if (type != fb::FieldType::String && type != fb::FieldType::FixedChar)
        return writeValue(column, rows.value(row, int(column)));
    if (!rows.textInto(row, int(column), m_text))
        return writeNull();
    writeText(m_text);
}

// Characters XML cannot carry go as <c u="XXXX"/>, their UTF-16 code in hexadecimal.
void DatasetXmlWriter::writeText(QStringView text)
{
    m_xml.writeStartElement(kValue);
    while (!text.isEmpty()) {
        const qsizetype written = m_xml.writeCharacters(text);
        if (written == text.size())
            break;
        m_xml.writeEmptyElement(QLatin1StringView("c"));
        m_xml.writeAttribute(QLatin1StringView("u"),
                             QString::number(text[written].unicode(), 16).rightJustified(4, u'0').toUpper());
        text = text.sliced(written + 1);
    }
    m_xml.writeEndElement();
}

} // namespace auditra
