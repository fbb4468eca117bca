#include "config/IniEncoding.h"

#include <QStringDecoder>

#include <array>

namespace auditra {

namespace {

// Code points of the bytes 0x80..0x9F, where Windows-1252 differs from Latin-1. The five bytes
// Windows-1252 leaves undefined map to the control character of the same number, as Windows does.
constexpr std::array<char16_t, 32> kHighControlRange = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr unsigned char kHighControlFirst = 0x80;

QString decodeWindows1252(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        const bool inHighControlRange = code >= kHighControlFirst && code < kHighControlFirst + kHighControlRange.size();
        text.append(QChar(inHighControlRange ? kHighControlRange[code - kHighControlFirst] : char16_t(code)));
    }
    return text;
}

// The Windows-1252 byte of a character, or -1 when it has none.
int windows1252Byte(QChar character)
{
    const char16_t code = character.unicode();
    if (code < kHighControlFirst || (code >= 0xA0 && code <= 0xFF))
        return code;
    for (std::size_t index = 0; index < kHighControlRange.size(); ++index) {
        if (kHighControlRange[index] == code)
            return int(kHighControlFirst + index);
    }
    return -1;
}

} // namespace

QString decodeIniText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? decodeWindows1252(bytes) : text;
}

QByteArray encodeIniText(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar character : text) {
        const int byte = windows1252Byte(character);
        if (byte < 0)
            return text.toUtf8();
        bytes.append(char(byte));
    }
    return bytes;
}

} // namespace auditra
