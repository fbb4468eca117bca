#pragma once
// How the report's log memo breaks its text into printed lines.
#include <QFont>
#include <QStringList>

namespace auditra {

// The text's own lines, as a memo holds them: CR LF, CR or LF ends a line; a line break at the
// very end of the text opens no further line; empty lines are kept. No text gives no line.
QStringList textLines(const QString& text);

// The printed lines of a text in a memo of that width (in the font's units): each of its own lines
// wrapped at word boundaries, or at any character when a word does not fit. Tabs become blanks up
// to the next stop of eight characters.
QStringList memoLines(const QString& text, const QFont& font, qreal width);

} // namespace auditra
