#pragma once
// Reads a document of the XML export back with Qt's XML parser, for the tests: the columns and
// the values, a null value as a null QString, an escaped character put back in its place.
#include <QList>
#include <QString>

class QIODevice;

namespace auditra::test {

struct XmlColumn {
    QString name;
    QString type;
    QString size;
    bool required = false;
};

struct XmlDataset {
    QList<XmlColumn> columns;
    QList<QStringList> rows;
    QString error; // the parser's error; empty for a well-formed document
};

XmlDataset readXmlDataset(QIODevice& device);

} // namespace auditra::test
