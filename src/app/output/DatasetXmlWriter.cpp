#include "app/output/DatasetXmlWriter.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

namespace auditra {
namespace {

const QString kValue = QStringLiteral("v");

// XML 1.0 has no way to carry these characters, not even as character references.
bool isXmlChar(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x20)
        return u == u'\t' || u == u'\n' || u == u'\r';
    return u != 0xFFFE && u != 0xFFFF;
}

// Digits with leading zeros; Qt's ISO forms go through a printf-style formatter, slow for a value
// in every row.
void appendDigits(QString& out, int value, int width)
{
    char16_t digits[8];
    for (int i = width - 1; i >= 0; --i, value /= 10)
        digits[i] = char16_t(u'0' + value % 10);
    out.append(reinterpret_cast<const QChar*>(digits), width);
}

QString isoDate(QDate date)
{
    QString out;
    out.reserve(10);
    appendDigits(out, date.year(), 4);
    out += u'-';
    appendDigits(out, date.month(), 2);
    out += u'-';
    appendDigits(out, date.day(), 2);
    return out;
}

QString isoTime(QTime time)
{
    QString out;
    out.reserve(12);
    appendDigits(out, time.hour(), 2);
    out += u':';
    appendDigits(out, time.minute(), 2);
    out += u':';
    appendDigits(out, time.second(), 2);
    out += u'.';
    appendDigits(out, time.msec(), 3);
    return out;
}

QString formattedValue(const fb::FieldDef& field, const QVariant& value)
{
    switch (field.type) {
    case fb::FieldType::Date:
        return isoDate(value.toDate());
    case fb::FieldType::Time:
        return isoTime(value.toTime());
    case fb::FieldType::Timestamp:
        return isoDate(value.toDate()) + u'T' + isoTime(value.toTime());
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

DatasetXmlWriter::DatasetXmlWriter(QIODevice* device) : m_device(device)
{
    m_buffer.open(QIODevice::WriteOnly);
    m_xml.setDevice(&m_buffer);
}

void DatasetXmlWriter::flush()
{
    const qint64 used = m_buffer.pos();
    if (!m_failed && m_device->write(m_block.constData(), used) != used)
        m_failed = true;
    m_buffer.seek(0); // the block is written over, without allocating again
}

void DatasetXmlWriter::begin(const QList<fb::FieldDef>& fields)
{
    m_fields = fields;
    m_xml.writeStartDocument();
    m_xml.writeCharacters(QStringLiteral("\n"));
    m_xml.writeStartElement(QStringLiteral("dataset"));
    m_xml.writeAttribute(QStringLiteral("format"), QStringLiteral("auditra-dataset"));
    m_xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
    m_xml.writeCharacters(QStringLiteral("\n"));
    m_xml.writeStartElement(QStringLiteral("fields"));
    for (const fb::FieldDef& f : fields) {
        m_xml.writeCharacters(QStringLiteral("\n  "));
        m_xml.writeEmptyElement(QStringLiteral("field"));
        m_xml.writeAttribute(QStringLiteral("name"), f.name);
        m_xml.writeAttribute(QStringLiteral("type"), datasetTypeName(f.type));
        if (f.type == fb::FieldType::String || f.type == fb::FieldType::FixedChar)
            m_xml.writeAttribute(QStringLiteral("size"), QString::number(f.size));
        if (f.type == fb::FieldType::Numeric)
            m_xml.writeAttribute(QStringLiteral("scale"), QString::number(qAbs(f.scale)));
        if (f.required)
            m_xml.writeAttribute(QStringLiteral("required"), QStringLiteral("true"));
    }
    m_xml.writeCharacters(QStringLiteral("\n"));
    m_xml.writeEndElement();
    m_xml.writeCharacters(QStringLiteral("\n"));
    m_xml.writeStartElement(QStringLiteral("rows"));
}

void DatasetXmlWriter::writeRow(const QVariantList& values)
{
    // No automatic indentation: it would put blanks inside values that begin with an element.
    m_xml.writeCharacters(QStringLiteral("\n"));
    m_xml.writeStartElement(QStringLiteral("row"));
    for (qsizetype c = 0; c < m_fields.size(); ++c)
        writeValue(m_fields[c], values.value(c));
    m_xml.writeEndElement();
    if (m_buffer.pos() >= 64 * 1024)
        flush();
}

void DatasetXmlWriter::finish()
{
    m_xml.writeCharacters(QStringLiteral("\n"));
    m_xml.writeEndElement(); // rows
    m_xml.writeCharacters(QStringLiteral("\n"));
    m_xml.writeEndDocument();
    flush();
}

void DatasetXmlWriter::writeValue(const fb::FieldDef& field, const QVariant& value)
{
    if (value.isNull()) {
        m_xml.writeEmptyElement(kValue);
        m_xml.writeAttribute(QStringLiteral("null"), QStringLiteral("true"));
        return;
    }
    m_xml.writeStartElement(kValue);
    writeText(formattedValue(field, value));
    m_xml.writeEndElement();
}

// A parser turns CR and CR LF in text into LF, so CR goes as a character reference; characters
// XML cannot carry go as <c u="XXXX"/>, their UTF-16 code in hexadecimal.
void DatasetXmlWriter::writeText(const QString& text)
{
    qsizetype plain = 0; // start of the characters not written yet
    const auto writePlainUpTo = [&](qsizetype end) {
        if (end > plain)
            m_xml.writeCharacters(text.sliced(plain, end - plain));
        plain = end + 1;
    };
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t u = text[i].unicode();
        if (u >= 0x20 && u < 0xD800) // nearly every character: written as it is
            continue;
        if (u == u'\r') {
            writePlainUpTo(i);
            m_xml.writeEntityReference(QStringLiteral("#13"));
        } else if (QChar::isHighSurrogate(u) && i + 1 < size && text[i + 1].isLowSurrogate()) {
            ++i; // a pair travels as it is
        } else if (!isXmlChar(QChar(u)) || QChar::isSurrogate(u)) {
            writePlainUpTo(i);
            m_xml.writeEmptyElement(QStringLiteral("c"));
            m_xml.writeAttribute(QStringLiteral("u"), QString::number(u, 16).rightJustified(4, u'0').toUpper());
        }
    }
    writePlainUpTo(size);
}

} // namespace auditra
