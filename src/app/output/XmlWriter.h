#pragma once
// A streaming XML 1.0 writer that encodes straight into a block of UTF-8 bytes, which goes to the
// device when full. It does for the export what Qt's QXmlStreamWriter does (nested elements,
// attributes, escaped text, a well-formed document by construction) at a fraction of the cost:
// Qt 6.4's writer encodes and writes every fragment on its own, about 10 µs a row of the log,
// more than reading the row from the server.
#include <QByteArray>
#include <QLatin1StringView>
#include <QStringView>

#include <vector>

class QIODevice;

namespace auditra {

class XmlWriter {
public:
    explicit XmlWriter(QIODevice* device);

    // The declaration: version 1.0, UTF-8.
    void writeStartDocument();
    void writeStartElement(QLatin1StringView name);
    // An element without content: the next call closes it.
    void writeEmptyElement(QLatin1StringView name);
    // Of the element just started; the value is escaped so that a parser gives it back unchanged,
    // but for a character XML cannot carry (see writeCharacters), written as U+FFFD.
    void writeAttribute(QLatin1StringView name, QStringView value);
    // Text of the open element: '<', '>', '&' and '"' escaped, CR as a character reference (a
    // parser would turn it into LF). Stops before the first character XML 1.0 cannot carry, even
    // as a reference (most controls, U+FFFE, U+FFFF, a lone surrogate), and gives its index: the
    // text's size when all of it was written.
    qsizetype writeCharacters(QStringView text);
    qsizetype writeCharacters(QLatin1StringView text);
    // The same from Windows-1252 bytes, the database's own text: each byte goes out as the bytes
    // decoding and escaping it would give, through one table, so a long text costs a copy a byte.
    qsizetype writeWin1252Characters(QByteArrayView bytes);
    void writeEndElement();
    // Closes every open element.
    void writeEndDocument();

    // Hands the bytes written so far to the device once there are at least `threshold` of them.
    void flush(qsizetype threshold = 0);
    // True when the device refused a write; what follows is not written.
    bool hasError() const { return m_failed; }

private:
    void closeStartTag();
    void append(QLatin1StringView ascii);
    void appendTag(QLatin1StringView open, QLatin1StringView name, QLatin1StringView close = QLatin1StringView(""));
    // UTF-16 units or Latin-1 bytes, escaped into the block up to the first character XML cannot
    // carry; gives the count written.
    template <typename Unit>
    qsizetype appendEscaped(const Unit* units, qsizetype size, bool inAttribute);
    char* room(qsizetype bytes)
    {
        if (m_used + bytes > m_block.size())
            grow(bytes);
        return m_block.data() + m_used;
    }
    void grow(qsizetype bytes);

    QIODevice* m_device;
    QByteArray m_block; // its size is the room; m_used bytes of it are written
    qsizetype m_used = 0;
    std::vector<QLatin1StringView> m_open; // the open elements, innermost last
    enum class Tag { Closed, Start, Empty } m_tag = Tag::Closed;
    bool m_failed = false;
};

} // namespace auditra
