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

QString formattedValue(const fb::FieldDef& field, const QVariant& value)
{
    switch (field.type) {
    case fb::FieldType::Date:
        return value.toDate().toString(Qt::ISODate);
    case fb::FieldType::Time:
        return value.toTime().toString(Qt::ISODateWithMs);
    case fb::FieldType::Timestamp:
        return value.toDateTime().toString(Qt::ISODateWithMs);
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
}

void DatasetXmlWriter::finish()
{
    m_xml.writeCharacters(QStringLiteral("\n"));
    m_xml.writeEndElement(); // rows
    m_xml.writeCharacters(QStringLiteral("\n"));
    m_xml.writeEndDocument();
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
    qsizetype plain = 0;
    const auto flush = [&](qsizetype end) {
        if (end > plain)
            m_xml.writeCharacters(text.sliced(plain, end - plain));
        plain = end + 1;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const bool unpaired = c.isSurrogate()
                              && !(c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate());
        if (c == u'\r') {
            flush(i);
            m_xml.writeEntityReference(QStringLiteral("#13"));
        } else if (!isXmlChar(c) || unpaired) {
            flush(i);
            m_xml.writeEmptyElement(QStringLiteral("c"));
            m_xml.writeAttribute(QStringLiteral("u"), QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper());
        } else if (c.isHighSurrogate()) {
            ++i; // its low half follows and travels with it
        }
    }
    flush(text.size());
}

} // namespace auditra
