/*
 * Keeps a hit's parameters as an ordered list searched linearly, so a key given again, in any
 * case, always lands on its one existing line.
 */
#include "analytics/ParameterList.h"

#include <QStringList>

namespace auditra {

void ParameterList::set(const QString& key, const QString& value)
{
    const qsizetype at = indexOf(key);
    if (value.isEmpty()) {
        if (at >= 0)
            m_lines.removeAt(at);
    } else if (at >= 0) {
        // Replacing keeps the line's place and its first spelling of the key: set("CID", "2") over
        // "cid=1" gives "cid=2".
        m_lines[at].second = value;
    } else {
        m_lines.append({key, value});
    }
}

QString ParameterList::value(const QString& key) const
{
    const qsizetype at = indexOf(key);
    return at >= 0 ? m_lines[at].second : QString();
}

QString ParameterList::joined() const
{
    QStringList parts;
    parts.reserve(m_lines.size());
    for (const Line& line : m_lines)
        parts.append(line.first + u'=' + line.second);
    return parts.join(u'&');
}

qsizetype ParameterList::indexOf(const QString& key) const
{
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].first.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

ParameterList::Line splitNameValue(const QString& line)
{
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0)
        return {line, QString()};
    // Only the first "=" splits: "a=b=c" gives name "a" and value "b=c".
    return {line.left(equals), line.mid(equals + 1)};
}

} // namespace auditra
