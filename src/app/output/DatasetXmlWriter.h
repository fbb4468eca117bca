#pragma once
// Writes a dataset as XML in the layout of ours documented in the README ("The XML export"): the
// columns with their names and types, then the rows, one value element per column. It streams:
// nothing is kept between rows.
#include "data/fb/Fields.h"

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
    bool hasError() const { return m_xml.hasError(); }

private:
    void writeValue(const fb::FieldDef& field, const QVariant& value);
    void writeText(const QString& text);

    QXmlStreamWriter m_xml;
    QList<fb::FieldDef> m_fields;
};

// The name of a column type in the document ("string", "date", "memo"...).
QString datasetTypeName(fb::FieldType type);

} // namespace auditra
