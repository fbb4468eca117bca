/*
 * Turns a hit into its wire form. BuildCollectURL adds the parameter lines to the collection URL
 * and passes the whole string to encodeCollectUrl. That function splits it at the first "?" and
 * runs encodePart over the path and the query. encodePart decides with mustEscape and writes UTF-8
 * escapes through appendEscaped. collectHeaders builds the fixed header list on its own, and
 * nothing here keeps state.
 */
#include "analytics/CollectRequest.h"

#include <string_view>

namespace auditra {

namespace {

bool isHexDigit(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

bool mustEscape(char32_t c, bool inPath)
{
    // DEL too: no URL may hold it, and a receiver that parses strictly would drop the whole hit.
    if (c <= 32 || c >= 127)
        return true;
    switch (c) {
    case U'*':
    case U'<':
    case U'>':
    case U'#':
    case U'%':
    case U'"':
    case U'{':
    case U'}':
    case U'|':
    case U'\\':
    case U'^':
    case U'[':
    case U']':
    case U'`':
        return true;
    case U'+':
        return inPath;
    default:
        return false;
    }
}

// Example: "é" (U+00E9) has the UTF-8 bytes C3 A9 and gives "%C3%A9"; a surrogate pair passed as
// one character gives its four bytes.
void appendEscaped(QByteArray& out, const QString& character)
{
    static constexpr std::string_view hex = "0123456789ABCDEF";
    for (const char byte : character.toUtf8()) {
        const auto value = static_cast<unsigned char>(byte);
        out += '%';
        out += hex[value >> 4];
        out += hex[value & 0x0F];
    }
}

void encodePart(QByteArray& out, const QString& text, bool inPath)
{
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        // A high surrogate that is the last unit has no partner to read, so it is taken alone.
        const qsizetype length = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        // Example: "%41" is copied as is, while "%4" at the end of the text or "%zz" has its "%"
        // escaped to "%25".
        if (c == u'%' && i + 2 < text.size() && isHexDigit(text[i + 1].unicode())
            && isHexDigit(text[i + 2].unicode())) {
            out += '%'; // an escape already made stays as it is
        } else if (mustEscape(length == 2 ? QChar::surrogateToUcs4(c, text[i + 1]) : c.unicode(), inPath)) {
            appendEscaped(out, text.mid(i, length));
        } else {
            // Only characters 33 to 126 reach this branch, so writing one byte each is exact.
            out += static_cast<char>(c.unicode());
        }
        i += length;
    }
}

} // namespace

QByteArray BuildCollectURL(const QString& collectUrl, const ParameterList& params)
{
    if (params.isEmpty())
        return encodeCollectUrl(collectUrl);
    return encodeCollectUrl(collectUrl + u'?' + params.joined());
}

QByteArray encodeCollectUrl(const QString& url)
{
    QByteArray out;
    out.reserve(url.size() + 64);
    const qsizetype query = url.indexOf(u'?');
    encodePart(out, query < 0 ? url : url.left(query), true);
    if (query >= 0) {
        out += '?';
        encodePart(out, url.mid(query + 1), false);
    }
    return out;
}

HeaderList collectHeaders(const QString& host, const QString& appName, const QString& appVersion)
{
    const QByteArray quote("\"");
    return {
        {"authority", host.toUtf8()},
        {"accept", "*/*"},
        {"accept-language", "pt-BR,pt;q=0.9,en-US;q=0.8,en;q=0.7"},
        {"content-length", "0"},
        {"sec-ch-ua", quote + appName.toUtf8() + quote + ";v=" + quote + appVersion.toUtf8() + quote},
        {"sec-ch-ua-mobile", "?0"},
        {"sec-ch-ua-platform", "\"Windows\""},
        {"sec-fetch-mode", "no-cors"},
        {"sec-fetch-site", "cross-site"},
    };
}

} // namespace auditra
