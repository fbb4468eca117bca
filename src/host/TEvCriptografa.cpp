#include "host/TEvCriptografa.h"

#include "config/DeploySettings.h"
#include "core/Exceptions.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <algorithm>

namespace auditra {

namespace {

const QString kHexDigits = QStringLiteral("0123456789ABCDEF");

QString reversed(QString text)
{
    std::reverse(text.begin(), text.end());
    return text;
}

// Hex digits of a whole number, upper case, at least two of them.
QString hexAtLeastTwo(uint value)
{
    return QString::number(value, 16).toUpper().rightJustified(2, QLatin1Char('0'));
}

// Upper-cased one character at a time, so that no digit turns into two (as "ß" would).
qsizetype hexDigitValue(QChar digit)
{
    return kHexDigits.indexOf(digit.toUpper());
}

// A digit that is not hexadecimal counts as -1; the byte wraps modulo 256.
char16_t hexPairToByte(QChar high, QChar low)
{
    return static_cast<char16_t>(static_cast<quint8>(hexDigitValue(high) * 16 + hexDigitValue(low)));
}

// A pair of Cripto128 text read as a hexadecimal number (a final single digit is a pair too);
// anything else, the empty pair included, is a conversion error.
uint cripto128Pair(const QString& text, qsizetype position)
{
    const QString pair = text.mid(position, 2);
    uint value = 0;
    for (const QChar digit : pair) {
        const qsizetype digitValue = hexDigitValue(digit);
        if (digitValue < 0)
            throw EConvertError(QStringLiteral("'$%1' não é um valor inteiro válido").arg(pair));
        value = value * 16 + static_cast<uint>(digitValue);
    }
    if (pair.isEmpty())
        throw EConvertError(QStringLiteral("'$' não é um valor inteiro válido"));
    return value;
}

// Walks the key cyclically from its first character on, as Cripto128 does.
class KeyCycle {
public:
    explicit KeyCycle(const QString& key) : m_key(key) {}
    uint next()
    {
        m_index = m_index >= m_key.size() ? 1 : m_index + 1;
        return m_key.at(m_index - 1).unicode();
    }

private:
    const QString& m_key;
    qsizetype m_index = 0;
};

} // namespace

TEvCriptografa::TEvCriptografa(QObject* owner) : TEvCriptografa(DeploySettings::instance().viewerKey(), owner) {}

TEvCriptografa::TEvCriptografa(const QString& defaultKey, QObject* owner) : QObject(owner), FKey(defaultKey) {}

void TEvCriptografa::setKey(const QString& value)
{
    if (value == FKey)
        return;
    FKey = value;
    FText.clear();
    FCriptoBin.clear();
    FCriptoHex.clear();
}

void TEvCriptografa::setText(const QString& value)
{
    if (value == FText)
        return;
    FText = value;
    FCriptoBin = TextToCriptoBin(FText);
    FCriptoHex = TextToCriptoHex(FText);
}

void TEvCriptografa::setCriptoBin(const QString& value)
{
    if (value == FCriptoBin)
        return;
    FCriptoBin = value;
    FText = CriptoBinToText(FCriptoBin);
    FCriptoHex = TextToCriptoHex(FText);
}

void TEvCriptografa::setCriptoHex(const QString& value)
{
    if (value == FCriptoHex)
        return;
    FCriptoHex = value;
    FText = CriptoHexToText(FCriptoHex);
    FCriptoBin = TextToCriptoBin(FText);
}

// Position p (from 1) uses key character (p mod key length) + 1, so the first position takes the
// second key character. Only the low byte of each character changes.
QString TEvCriptografa::xorWithPositionBytes(const QString& text) const
{
    if (FKey.isEmpty())
        return {};
    QString result(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype p = i + 1;
        const auto positionByte = static_cast<quint8>(FKey.at(p % FKey.size()).unicode() + p);
        result[i] = QChar(static_cast<char16_t>(text.at(i).unicode() ^ positionByte));
    }
    return result;
}

QString TEvCriptografa::TextToCriptoBin(const QString& SText) const
{
    return xorWithPositionBytes(reversed(SText));
}

QString TEvCriptografa::CriptoBinToText(const QString& SText) const
{
    return reversed(xorWithPositionBytes(SText));
}

QString TEvCriptografa::TextToCriptoHex(const QString& SText) const
{
    const QString bin = TextToCriptoBin(SText);
    QString hex;
    hex.reserve(bin.size() * 2);
    for (const QChar c : bin) {
        const auto byte = static_cast<quint8>(c.unicode());
        hex += kHexDigits.at(byte >> 4);
        hex += kHexDigits.at(byte & 0x0F);
    }
    return hex;
}

QString TEvCriptografa::CriptoHexToText(const QString& SText) const
{
    QString bin;
    bin.reserve(SText.size() / 2);
    for (qsizetype i = 0; i + 1 < SText.size(); i += 2)
        bin += QChar(hexPairToByte(SText.at(i), SText.at(i + 1)));
    return CriptoBinToText(bin);
}

QString TEvCriptografa::TextToCripto128(const QString& SText) const
{
    if (SText.trimmed().isEmpty() || FKey.trimmed().isEmpty())
        return {};
    uint seed = QRandomGenerator::global()->bounded(256u);
    QString result = hexAtLeastTwo(seed);
    KeyCycle key(FKey);
    for (const QChar c : SText) {
        QCoreApplication::processEvents();
        const uint a = ((c.unicode() + seed) % 255) ^ key.next();
        result += hexAtLeastTwo(a);
        seed = a;
    }
    return result;
}

QString TEvCriptografa::Cripto128ToText(const QString& SText) const
{
    if (SText.trimmed().isEmpty() || FKey.trimmed().isEmpty())
        return {};
    uint previous = cripto128Pair(SText, 0);
    KeyCycle key(FKey);
    QString result;
    qsizetype position = 2;
    do {
        const uint b = cripto128Pair(SText, position);
        const uint c = b ^ key.next();
        result += QChar(static_cast<char16_t>(c > previous ? c - previous : c + 255 - previous));
        previous = b;
        position += 2;
    } while (position + 1 < SText.size());
    return result;
}

} // namespace auditra
