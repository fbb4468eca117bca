#pragma once
// The suite's Windows programs write their profile files in Windows-1252, while a file edited on
// a Linux workstation usually holds UTF-8. Each value is decoded on its own so that both kinds,
// and a file that mixes them, read correctly.
#include <QByteArray>
#include <QString>

namespace auditra {

// UTF-8 when the bytes are valid UTF-8, else Windows-1252.
QString decodeIniText(const QByteArray& bytes);

// Windows-1252 when every character has a code there (what the suite's programs read), else UTF-8.
QByteArray encodeIniText(const QString& text);

} // namespace auditra
