#pragma once
// The suite's text cipher: a text enciphered under a short key in three forms. CriptoHex is the form
// that travels between the suite's main module and this program, so the algorithms must stay
// bit-for-bit those of the main module, weak as they are.
#include <QObject>
#include <QString>

namespace auditra {

class TEvCriptografa : public QObject {
    Q_OBJECT

public:
    // The owner frees the component. Its key is the deployment's viewer key ("viewer_key")...
    explicit TEvCriptografa(QObject* owner = nullptr);
    // ...or the one given, itself a deployment setting such as the handshake key.
    explicit TEvCriptografa(const QString& defaultKey, QObject* owner = nullptr);

    const QString& Key() const { return FKey; }
    const QString& Text() const { return FText; }
    const QString& CriptoBin() const { return FCriptoBin; }
    const QString& CriptoHex() const { return FCriptoHex; }

    // Each write does nothing when the value is unchanged. A new key empties the three other
    // values; a new text, CriptoBin or CriptoHex recomputes the two others.
    void setKey(const QString& value);
    void setText(const QString& value);
    void setCriptoBin(const QString& value);
    void setCriptoHex(const QString& value);

    // Conversions under the current key; they change no state. Under an empty key every one of
    // them gives the empty string.
    QString TextToCriptoBin(const QString& SText) const;
    QString CriptoBinToText(const QString& SText) const;
    QString TextToCriptoHex(const QString& SText) const;
    QString CriptoHexToText(const QString& SText) const;
    // Randomly seeded; processes pending events once per character, as the main module's does.
    QString TextToCripto128(const QString& SText) const;
    // Raises EConvertError when a pair is not a hexadecimal number (also for a bare two-digit seed).
    QString Cripto128ToText(const QString& SText) const;

private:
    QString xorWithPositionBytes(const QString& text) const;

    QString FKey;
    QString FText;
    QString FCriptoBin;
    QString FCriptoHex;
};

} // namespace auditra
