/*
 * Parses an exported XML document into columns and rows of strings in one forward pass: each field
 * element adds a column, each row element opens a row, and each v element's value joins the last
 * row opened. A v with null="true" gives a null QString; any other v gives a non-null string built
 * from its text and its c elements, each holding one UTF-16 code unit in hex. A parser error stops
 * the reading and its message goes into error.
 */
#include "XmlDataset.h"

#include <QXmlStreamReader>

namespace auditra::test {
namespace {

// The text of a <v> element, the reader standing on its start.
QString readValue(QXmlStreamReader& xml)
{
    if (xml.attributes().value(QStringLiteral("null")) == QStringLiteral("true")) {
        xml.skipCurrentElement();
        return {};
    }
    // Starting non-null keeps a v with no content apart from a null one.
    QString text(QStringLiteral("")); // empty, not null
    while (xml.readNext() != QXmlStreamReader::EndElement || xml.name() != QStringLiteral("v")) {
        if (xml.isCharacters())
            text += xml.text();
        else if (xml.isStartElement() && xml.name() == QStringLiteral("c"))
            text += QChar(char16_t(xml.attributes().value(QStringLiteral("u")).toUShort(nullptr, 16)));
        if (xml.hasError())
            break;
    }
    return text;
}

} // namespace

XmlDataset readXmlDataset(QIODevice& device)
{
    XmlDataset dataset;
    QXmlStreamReader xml(&device);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QStringLiteral("field")) {
            const QXmlStreamAttributes a = xml.attributes();
            dataset.columns.append({a.value(QStringLiteral("name")).toString(),
                                    a.value(QStringLiteral("type")).toString(),
                                    a.value(QStringLiteral("size")).toString(),
                                    a.value(QStringLiteral("required")) == QStringLiteral("true")});
        } else if (xml.name() == QStringLiteral("row")) {
            dataset.rows.append(QStringList());
        } else if (xml.name() == QStringLiteral("v")) {
            dataset.rows.last().append(readValue(xml));
        }
    }
    if (xml.hasError())
        dataset.error = xml.errorString();
    return dataset;
}

} // namespace auditra::test
