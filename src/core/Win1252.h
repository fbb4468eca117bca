#pragma once
// The suite's databases store text in Windows-1252 and the connections speak it on the wire; the
// program works in Unicode. The table is ours, so the conversion does not depend on how Qt or iconv
// were built.
#include <QByteArray>
#include <QString>

#include <optional>

namespace auditra::win1252 {

QString decode(QByteArrayView bytes);
// Decodes into `out`, replacing its text but reusing its memory: for readers of many values.
void decodeInto(QString& out, QByteArrayView bytes);

// The first character of the text that Windows-1252 cannot hold, if any.
std::optional<char32_t> firstUnencodable(QStringView text);

// Encodes the text; raises EFDException naming the first character it cannot hold, since a
// silently altered query or value would search for, or store, something the user did not type.
QByteArray encode(QStringView text);

// Encodes the text with `replacement` for each character Windows-1252 cannot hold: for documents
// meant to be read, where a marked character does better than no document.
QByteArray encodeReplacing(QStringView text, char replacement = '?');

} // namespace auditra::win1252
