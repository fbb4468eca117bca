#pragma once
// The bytes of a script's statement in the character set of its connection (DefaultCharacter),
// which is how the server reads the statement's text.
#include <QByteArray>
#include <QString>

namespace auditra::dbtools {

// Firebird's character set names (WIN1252, UTF8, ISO8859_1, WIN1250, DOS850, KOI8R, ...). NONE,
// the suite's own bytes, is taken as Windows-1252. Raises EFDException for a character set this
// program does not know and for a character the set cannot hold, naming it: a silently altered
// statement would store or change something nobody wrote.
QByteArray encodeForCharset(const QString& text, const QString& charset);

} // namespace auditra::dbtools
