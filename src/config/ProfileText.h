#pragma once
// The text of a Windows profile file, read and written as the suite's Windows programs do it:
// - a line "[name]" opens a section; a line starting with ";" is a comment; any other line with an
//   "=" is a key, its name and value trimmed; the first matching section and key win;
// - there are no inline comments: "Caminho=C:\Dados#1\" keeps its "#1";
// - a value between a pair of double or single quotes loses them;
// - a line ends with CR LF, LF or CR alone; values have no length limit;
// - a UTF-8 or UTF-16 byte-order mark gives the encoding of the whole file; without one, each line
//   is UTF-8 when it is valid UTF-8, else Windows-1252 (files edited on Linux next to the suite's own).
// Setting a key rewrites only its line (or adds one), so every other line, comment and the file's
// encoding stay as they were.
#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace auditra {

class ProfileText {
public:
    static ProfileText fromBytes(const QByteArray& bytes);
    QByteArray toBytes() const;

    // The value of key in section, names compared without regard to case; nothing when missing.
    std::optional<QString> value(const QString& section, const QString& key) const;
    void setValue(const QString& section, const QString& key, const QString& value);

private:
    enum class Encoding { PerLine, Utf8WithMark, Utf16Le, Utf16Be };
    struct Line {
        QString text;
        QByteArray bytes; // as read, for a line kept in a per-line file
        QString ending;   // "\r\n", "\n", "\r" or empty for a last line without one
        bool changed = false;
    };

    // The index of the first line of the first section named so, or -1.
    qsizetype sectionLine(const QString& section) const;
    // The index of the key's line within the section starting at sectionLine, or -1.
    qsizetype keyLine(qsizetype sectionLine, const QString& key) const;
    QString usualEnding() const;

    Encoding m_encoding = Encoding::PerLine;
    QList<Line> m_lines;
};

} // namespace auditra
