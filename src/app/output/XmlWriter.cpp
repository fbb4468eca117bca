#include "app/output/XmlWriter.h"

#include "core/Win1252.h"

#include <QIODevice>

#include <algorithm>
#include <array>
#include <cstring>

namespace auditra {
namespace {

struct Reference {
    const char* text = nullptr; // null: the character is written as it is
    int size = 0;               // -1: XML cannot carry the character
};

// How each ASCII character travels. In an attribute, tab and line feed must be references too,
// or the parser's value normalisation turns them into blanks.
using References = std::array<Reference, 128>;

constexpr References references(bool inAttribute)
{
    References table{};
    for (char c = 0; c < 0x20; ++c)
        table[std::size_t(c)] = {"", -1};
    table['\t'] = table['\n'] = {};
    table['<'] = {"&lt;", 4};
    table['>'] = {"&gt;", 4};
    table['&'] = {"&amp;", 5};
    table['"'] = {"&quot;", 6};
    table['\r'] = {"&#13;", 5};
    if (inAttribute) {
        table['\n'] = {"&#10;", 5};
        table['\t'] = {"&#9;", 4};
    }
    return table;
}

constexpr References kTextReferences = references(false);
constexpr References kAttributeReferences = references(true);
constexpr int kLongestReference = 6; // bytes written at most for one character unit

// Writes the characters (UTF-16 units or Latin-1 bytes) as escaped UTF-8 at `out`, which has room
// for kLongestReference bytes a unit, up to the first one XML cannot carry; gives their count.
template <typename Unit>
qsizetype escape(const Unit* begin, qsizetype size, bool inAttribute, char*& out)
{
    const References& refs = inAttribute ? kAttributeReferences : kTextReferences;
    const Unit* const end = begin + size;
    const Unit* p = begin;
    for (; p < end; ++p) {
        const char16_t u = *p;
        if (u < 0x80) {
            const Reference& ref = refs[u];
            if (!ref.text) {
                *out++ = char(u);
                continue;
            }
            if (ref.size < 0)
                break;
            std::memcpy(out, ref.text, size_t(ref.size));
            out += ref.size;
        } else if (u < 0x800) {
            *out++ = char(0xC0 | (u >> 6));
            *out++ = char(0x80 | (u & 0x3F));
        } else if (QChar::isSurrogate(u)) {
            if (!QChar::isHighSurrogate(u) || p + 1 == end || !QChar::isLowSurrogate(p[1]))
                break;
            const char32_t c = QChar::surrogateToUcs4(u, *++p);
            *out++ = char(0xF0 | (c >> 18));
            *out++ = char(0x80 | ((c >> 12) & 0x3F));
            *out++ = char(0x80 | ((c >> 6) & 0x3F));
            *out++ = char(0x80 | (c & 0x3F));
        } else if (u >= 0xFFFE) {
            break;
        } else {
            *out++ = char(0xE0 | (u >> 12));
            *out++ = char(0x80 | ((u >> 6) & 0x3F));
            *out++ = char(0x80 | (u & 0x3F));
        }
    }
    return p - begin;
}

// Every Windows-1252 byte as text goes out: the UTF-8 bytes of its escaped form, made by `escape`
// itself, or -1 for a character XML cannot carry.
struct Win1252Forms {
    static constexpr int kWidth = 8; // copied whole for every byte: no branch on the form's length
    std::array<std::array<char, kWidth>, 256> bytes{};
    std::array<signed char, 256> size{};

    Win1252Forms()
    {
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            const QString unit = win1252::decode(QByteArrayView(&byte, 1));
            char* out = bytes[std::size_t(b)].data();
            const bool carried = escape(unit.utf16(), unit.size(), false, out) == unit.size();
            size[std::size_t(b)] = static_cast<signed char>(carried ? out - bytes[std::size_t(b)].data() : -1);
        }
    }
};

static_assert(Win1252Forms::kWidth >= kLongestReference);

const Win1252Forms& win1252Forms()
{
    static const Win1252Forms forms;
    return forms;
}

} // namespace

XmlWriter::XmlWriter(QIODevice* device) : m_device(device), m_block(qsizetype{64} * 1024, Qt::Uninitialized) {}

void XmlWriter::grow(qsizetype bytes)
{
    m_block.resize(std::max(2 * m_block.size(), m_used + bytes));
}

void XmlWriter::append(QLatin1StringView ascii)
{
    std::memcpy(room(ascii.size()), ascii.data(), size_t(ascii.size()));
    m_used += ascii.size();
}

// A tag's pieces with one check for room: a row of the log is some thirty tags.
void XmlWriter::appendTag(QLatin1StringView open, QLatin1StringView name, QLatin1StringView close)
{
    char* out = room(open.size() + name.size() + close.size());
    std::memcpy(out, open.data(), std::size_t(open.size()));
    out += open.size();
    std::memcpy(out, name.data(), std::size_t(name.size()));
    out += name.size();
    std::memcpy(out, close.data(), std::size_t(close.size()));
    m_used += open.size() + name.size() + close.size();
}

template <typename Unit>
qsizetype XmlWriter::appendEscaped(const Unit* units, qsizetype size, bool inAttribute)
{
    char* const start = room(size * kLongestReference);
    char* out = start;
    const qsizetype written = escape(units, size, inAttribute, out);
    m_used += out - start;
    return written;
}

void XmlWriter::closeStartTag()
{
    if (m_tag == Tag::Start)
        append(QLatin1StringView(">"));
    else if (m_tag == Tag::Empty)
        append(QLatin1StringView("/>"));
    m_tag = Tag::Closed;
}

void XmlWriter::writeStartDocument()
{
    append(QLatin1StringView(R"(<?xml version="1.0" encoding="UTF-8"?>)"));
}

void XmlWriter::writeStartElement(QLatin1StringView name)
{
    closeStartTag();
    appendTag(QLatin1StringView("<"), name);
    m_open.push_back(name);
    m_tag = Tag::Start;
}

void XmlWriter::writeEmptyElement(QLatin1StringView name)
{
    closeStartTag();
    appendTag(QLatin1StringView("<"), name);
    m_tag = Tag::Empty;
}

void XmlWriter::writeAttribute(QLatin1StringView name, QStringView value)
{
    Q_ASSERT(m_tag != Tag::Closed);
    append(QLatin1StringView(" "));
    append(name);
    append(QLatin1StringView("=\""));
    for (;;) {
        const qsizetype written = appendEscaped(value.utf16(), value.size(), true);
        if (written == value.size())
            break;
        append(QLatin1StringView("\xEF\xBF\xBD")); // U+FFFD in UTF-8
        value = value.sliced(written + 1);
    }
    append(QLatin1StringView("\""));
}

qsizetype XmlWriter::writeCharacters(QStringView text)
{
    closeStartTag();
    return appendEscaped(text.utf16(), text.size(), false);
}

qsizetype XmlWriter::writeCharacters(QLatin1StringView text)
{
    closeStartTag();
    return appendEscaped(reinterpret_cast<const unsigned char*>(text.data()), text.size(), false);
}

qsizetype XmlWriter::writeWin1252Characters(QByteArrayView bytes)
{
    closeStartTag();
    const Win1252Forms& forms = win1252Forms();
    char* const start = room(bytes.size() * Win1252Forms::kWidth);
    char* out = start;
    qsizetype i = 0;
    for (; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        // NOLINTNEXTLINE(bugprone-signed-char-misuse): a length, or -1 for a byte the table does not carry
        const int size = forms.size[b];
        if (size < 0)
            break;
        std::memcpy(out, forms.bytes[b].data(), Win1252Forms::kWidth);
        out += size;
    }
    m_used += out - start;
    return i;
}

void XmlWriter::writeEndElement()
{
    Q_ASSERT(!m_open.empty());
    const QLatin1StringView name = m_open.back();
    m_open.pop_back();
    if (m_tag == Tag::Start) { // nothing inside: <name/>
        m_tag = Tag::Empty;
        return closeStartTag();
    }
    closeStartTag();
    appendTag(QLatin1StringView("</"), name, QLatin1StringView(">"));
}

void XmlWriter::writeEndDocument()
{
    while (!m_open.empty())
        writeEndElement();
    closeStartTag();
    append(QLatin1StringView("\n"));
}

void XmlWriter::flush(qsizetype threshold)
{
    if (m_used < qMax<qsizetype>(threshold, 1))
        return;
    if (!m_failed && m_device->write(m_block.constData(), m_used) != m_used)
        m_failed = true;
    m_used = 0; // the block is written over
}

} // namespace auditra
