#pragma once
// Writes a dataset as UTF-8 XML in the layout of ours documented in the README ("The XML export"):
// the columns with their names and types, then the rows, one value element per column. It streams:
// the text goes to the device in blocks of about 64 KiB, nothing else is kept between rows.
#include "app/output/XmlWriter.h"
#include "data/fb/Fields.h"

namespace auditra {

class DatasetXmlWriter {
public:
    explicit DatasetXmlWriter(QIODevice* device);

    // Starts the document with the column list; rows follow.
    void begin(const QList<FieldDef>& fields);
    // One value per column, in column order; a null QVariant is a null.
    void writeRow(const QVariantList& values);

    // A row value by value, in column order, between beginRow and endRow.
    void beginRow();
    void writeNull();
    void writeValue(qsizetype column, const QVariant& value); // a null QVariant is a null
    // A column other than a blob from its packed value (RowStore::packedRow), a text without a
    // QVariant in between.
    void writeValue(qsizetype column, const fb::RowStore& rows, const unsigned char* packed);
    // A text value; every character comes back from a parser as it is.
    void writeText(QStringView text);
    // The same from the text's Windows-1252 bytes, encoded once on their way into the document.
    void writeWin1252(QByteArrayView bytes);
    void endRow();

    void finish();
    // True when the device refused a write.
    bool hasError() const { return m_xml.hasError(); }

private:
    void writeUnencodable(char16_t unit);

    XmlWriter m_xml;
    QList<FieldDef> m_fields;
    QString m_text; // the text value being written, its memory reused from row to row
};

// The name of a column type in the document ("string", "date", "memo"...).
QString datasetTypeName(FieldType type);

} // namespace auditra
