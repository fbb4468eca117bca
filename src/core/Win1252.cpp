#include "core/Win1252.h"

#include "core/Exceptions.h"

#include <array>

namespace auditra::win1252 {
namespace {

// Bytes 0x80..0x9F; every other byte is the Latin-1 code point of the same value. The five
// unassigned bytes map to the C1 controls of the same value, as the platform's converter does.
constexpr std::array<char16_t, 32> kHighControls = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t toUnicode(unsigned char byte)
{
    return (byte >= 0x80 && byte <= 0x9F) ? kHighControls[byte - 0x80] : char16_t(byte);
}

std::optional<char> toByte(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (std::size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] == c)
            return char(0x80 + i);
    return std::nullopt;
}

} // namespace

QString decode(QByteArrayView bytes)
{
    QString out(bytes.size(), Qt::Uninitialized); // not null, even when empty
    decodeInto(out, bytes);
    return out;
}

void decodeInto(QString& out, QByteArrayView bytes)
{
    out.resize(bytes.size()); // within its capacity, no allocation
    QChar* dst = out.data();
    for (const char b : bytes)
        *dst++ = QChar(toUnicode(static_cast<unsigned char>(b)));
}

std::optional<char32_t> firstUnencodable(QStringView text)
{
    for (const char32_t c : text.toUcs4())
        if (!toByte(c))
            return c;
    return std::nullopt;
}

namespace {

// Encodes the text, taking the byte of each character Windows-1252 cannot hold from `unencodable`
// (which may raise instead).
template <typename Unencodable>
QByteArray encodeWith(QStringView text, Unencodable unencodable)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch.unicode() < 0x80) { // the common case, kept branch-light
            out.append(char(ch.unicode()));
            continue;
        }
        char32_t c = ch.unicode();
        if (ch.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(ch, text[++i]); // one character, however many units
        const auto byte = toByte(c);
        out.append(byte ? *byte : unencodable(c));
    }
    return out;
}

} // namespace

QByteArray encode(QStringView text)
{
    return encodeWith(text, [](char32_t c) -> char {
        throw EFDException(QStringLiteral("O caractere \"%1\" (U+%2) não pode ser gravado nem pesquisado: "
                                          "o conjunto de caracteres WIN1252 da base de dados não o contém.")
                               .arg(QString::fromUcs4(&c, 1),
                                    QString::number(uint(c), 16).toUpper().rightJustified(4, QLatin1Char('0'))));
    });
}

QByteArray encodeReplacing(QStringView text, char replacement)
{
    return encodeWith(text, [replacement](char32_t) { return replacement; });
}

} // namespace auditra::win1252
