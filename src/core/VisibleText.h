#pragma once
// Texts that a client or the database chose (process names, paths, user names, the server's
// messages, logs) as a command-line program prints them: a control character (C0, DEL, C1) in
// them could retitle the terminal, recolour it or overwrite a line, so each is written as its
// escape "\xHH" instead.
#include <QString>

namespace auditra {

// The "\xHH" escape of a control character (lower-case hexadecimal digits, as in "\x1b").
QString controlEscape(QChar c);

// The text with every control character written as its escape; anything else as it is.
QString visibleText(const QString& text);

} // namespace auditra
