#pragma once
// The parameters of one analytics hit: an ordered list of key=value lines, keys compared without
// regard to case. Setting a key replaces its line in place or appends one at the end; setting it
// to the empty text removes its line, so that a parameter without a value is never sent.
#include <QList>
#include <QPair>
#include <QString>

namespace auditra {

class ParameterList {
public:
    using Line = QPair<QString, QString>;

    void set(const QString& key, const QString& value);
    // The value of key, empty when it is absent.
    QString value(const QString& key) const;
    bool contains(const QString& key) const { return indexOf(key) >= 0; }

    const QList<Line>& lines() const { return m_lines; }
    bool isEmpty() const { return m_lines.isEmpty(); }
    // "key=value" lines joined with "&", unescaped.
    QString joined() const;

private:
    qsizetype indexOf(const QString& key) const;

    QList<Line> m_lines;
};

// A "name=value" line split at its first "="; a line without one is all name.
ParameterList::Line splitNameValue(const QString& line);

} // namespace auditra
