#pragma once
// Writes a dataset as UTF-8 XML in the layout of ours documented in the README ("The XML export"):
// the columns with their names and types, then the rows, one value element per column. It streams:
// the text goes to the device in blocks of about 64 KiB, nothing else is kept between rows.
#include "data/fb/Fields.h"

#include <QBuffer>
#include <QXmlStreamWriter>

class QIODevice;

namespace auditra {

class DatasetXmlWriter {
public:
    explicit DatasetXmlWriter(QIODevice* device);

    // Starts the document with the column list; rows follow.
    void begin(const QList<fb::FieldDef>& fields);
    // One value per column, in column order; a null QVariant is a null.
    void writeRow(const QVariantList& values);
    void finish();
    // True when the device refused a write.
    bool hasError() const { return m_failed; }

private:
    void writeValue(const fb::FieldDef& field, const QVariant& value);
    void writeText(const QString& text);
    void flush();

    QIODevice* m_device;
    // The XML writer fills this block, which goes to the device when full: a device write per
    // fragment would cost more than the XML itself.
    QByteArray m_block;
    QBuffer m_buffer{&m_block};
    QXmlStreamWriter m_xml;
    bool m_failed = false;
    QList<fb::FieldDef> m_fields;
};

// The name of a column type in the document ("string", "date", "memo"...).
QString datasetTypeName(fb::FieldType type);

} // namespace auditra
