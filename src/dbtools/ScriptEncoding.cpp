/*
 * Turns a statement's text into the bytes of a Firebird character set. A blank name, WIN1252 or
 * NONE goes through the suite's Windows-1252 encoder, and UTF8 or UNICODE_FSS becomes UTF-8. Any
 * other name is mapped to a converter name, then encoded with Qt's converters and decoded back to
 * check the result. When that check fails, each character is encoded on its own so the error can
 * name the first one that cannot be held.
 */
#include "dbtools/ScriptEncoding.h"

#include "core/Exceptions.h"
#include "core/Win1252.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>

namespace auditra::dbtools {

namespace {

// The name the converters know a Firebird character set by.
QString converterName(const QString& charset)
{
    // Only WIN1250 to WIN1259 match; "WIN1250" gives "windows-1250".
    static const QRegularExpression windows(QStringLiteral("^WIN(125\\d)$"));
    static const QRegularExpression iso(QStringLiteral("^ISO8859_(\\d+)$"));
    static const QRegularExpression dos(QStringLiteral("^DOS(\\d+)$"));
    if (const auto m = windows.match(charset); m.hasMatch())
        return QStringLiteral("windows-") + m.captured(1);
    // "ISO8859_1" gives "ISO-8859-1".
    if (const auto m = iso.match(charset); m.hasMatch())
        return QStringLiteral("ISO-8859-") + m.captured(1);
    // "DOS850" gives "IBM850".
    if (const auto m = dos.match(charset); m.hasMatch())
        return QStringLiteral("IBM") + m.captured(1);
    if (charset == QStringLiteral("ASCII"))
        return QStringLiteral("US-ASCII");
    // "KOI8R" gives "KOI8-R", using the name's last letter.
    if (charset == QStringLiteral("KOI8R") || charset == QStringLiteral("KOI8U"))
        return QStringLiteral("KOI8-") + charset.back();
    // Other names pass through unchanged; a name the converters do not know is refused below.
    return charset;
}

} // namespace

QByteArray encodeForCharset(const QString& text, const QString& charset)
{
    // Case and surrounding blanks do not matter: " utf8 " is taken as UTF8.
    const QString name = charset.trimmed().toUpper();
    if (name.isEmpty() || name == QStringLiteral("WIN1252") || name == QStringLiteral("NONE"))
        return win1252::encode(text);
    if (name == QStringLiteral("UTF8") || name == QStringLiteral("UNICODE_FSS"))
        return text.toUtf8();
    const QByteArray converter = converterName(name).toLatin1();
    QStringEncoder encoder(converter.constData(), QStringConverter::Flag::Stateless);
    QStringDecoder decoder(converter.constData(), QStringConverter::Flag::Stateless);
    if (!encoder.isValid() || !decoder.isValid())
        throw EFDException(QStringLiteral("O conjunto de caracteres %1 não é conhecido por este programa.").arg(name));
    QByteArray bytes = encoder.encode(text);
    // Some converters put "?" for what they cannot hold without saying so: the text must come back.
    if (encoder.hasError() || QString(decoder.decode(bytes)) != text) {
        for (qsizetype at = 0; at < text.size();) {
            // A surrogate pair is one character here, so the message shows the full code point; a
            // high surrogate at the very end is taken alone.
            const qsizetype length = text[at].isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
            const QString character = text.mid(at, length);
            at += length;
            // Fresh converters for each character keep an earlier character's error from marking
            // this one.
            QStringEncoder one(converter.constData(), QStringConverter::Flag::Stateless);
            QStringDecoder back(converter.constData(), QStringConverter::Flag::Stateless);
            const QByteArray encoded = one.encode(character);
            if (!one.hasError() && QString(back.decode(encoded)) == character)
                continue;
            // The code point is upper-case hexadecimal padded to four digits: "é" is shown as
            // U+00E9.
            throw EFDException(
                QStringLiteral("O caractere \"%1\" (U+%2) não existe no conjunto de caracteres %3.")
                    .arg(character, QString::number(character.toUcs4().value(0), 16).toUpper().rightJustified(4, u'0'),
                         name));
        }
        // Reached when every character round-trips alone but the whole text does not.
        throw EFDException(QStringLiteral("O texto não pode ser escrito no conjunto de caracteres %1.").arg(name));
    }
    return bytes;
}

} // namespace auditra::dbtools
