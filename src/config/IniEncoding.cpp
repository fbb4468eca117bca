/*
 * Decodes a line as UTF-8 and falls back to Windows-1252 on any invalid sequence. Encoding prefers
 * Windows-1252 and switches to UTF-8 only when some character has no code there.
 */
#include "config/IniEncoding.h"

#include "core/Win1252.h"

#include <QStringDecoder>

namespace auditra {

QString decodeIniText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? win1252::decode(bytes) : text;
}

QByteArray encodeIniText(const QString& text)
{
    return win1252::firstUnencodable(text) ? text.toUtf8() : win1252::encode(text);
}

} // namespace auditra
