/*
 * Turns ":NAME" markers into positional "?" markers and keeps named values in a list searched
 * without regard to case. toPositional walks the text once. At each index skipLiteral says whether
 * a literal or comment starts there; such text is copied whole, and markers are looked for only
 * outside it.
 */
#include "data/fb/Params.h"

#include "core/Exceptions.h"

namespace auditra::fb {
namespace {

// A marker's name runs over letters, digits, '_' and '$'. The same test on the character before a
// colon keeps text such as "A:B" from counting as a marker.
bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// Index just past a literal or comment starting at i, or i when none starts there.
qsizetype skipLiteral(const QString& s, qsizetype i)
{
    const QChar c = s[i];
    if (c == u'\'' || c == u'"') {
        qsizetype j = i + 1;
        while (j < s.size()) {
            if (s[j] == c) {
                // A doubled quote stands for the quote itself, so 'it''s' is one literal that ends
                // after its last quote. An unterminated literal runs to the end of the text.
                if (j + 1 < s.size() && s[j + 1] == c) { // doubled quote inside
                    j += 2;
                    continue;
                }
                return j + 1;
            }
            ++j;
        }
        return s.size();
    }
    if (c == u'-' && i + 1 < s.size() && s[i + 1] == u'-') {
        const qsizetype end = s.indexOf(u'\n', i);
        return end < 0 ? s.size() : end + 1;
    }
    if (c == u'/' && i + 1 < s.size() && s[i + 1] == u'*') {
        const qsizetype end = s.indexOf(QStringLiteral("*/"), i + 2);
        return end < 0 ? s.size() : end + 2;
    }
    return i;
}

} // namespace

PositionalSql toPositional(const QString& sql)
{
    PositionalSql out;
    out.sql.reserve(sql.size());
    qsizetype i = 0;
    while (i < sql.size()) {
        const qsizetype past = skipLiteral(sql, i);
        if (past != i) {
            out.sql += QStringView(sql).mid(i, past - i);
            i = past;
            continue;
        }
        // Example: "X = :ID OR Y = :ID" gives "X = ? OR Y = ?" with the names ID, ID. A colon
        // followed by no name character stays as written.
        if (sql[i] == u':' && i + 1 < sql.size() && isNameChar(sql[i + 1]) && !(i > 0 && isNameChar(sql[i - 1]))) {
            qsizetype j = i + 1;
            while (j < sql.size() && isNameChar(sql[j]))
                ++j;
            out.names.append(sql.mid(i + 1, j - i - 1));
            out.sql += u'?';
            i = j;
            continue;
        }
        out.sql += sql[i++];
    }
    return out;
}

// Setting a name already present, in any case, replaces its value and keeps its first spelling and
// position, so names() lists it once.
void Params::setValue(const QString& name, const QVariant& value)
{
    for (Item& item : m_items) {
        if (item.name.compare(name, Qt::CaseInsensitive) == 0) {
            item.value = value;
            return;
        }
    }
    m_items.append({name, value});
}

QVariant Params::value(const QString& name) const
{
    for (const Item& item : m_items)
        if (item.name.compare(name, Qt::CaseInsensitive) == 0)
            return item.value;
    throw EDatabaseError(QStringLiteral("Parameter '%1' not found").arg(name));
}

QStringList Params::names() const
{
    QStringList names;
    names.reserve(m_items.size());
    for (const Item& item : m_items)
        names.append(item.name);
    return names;
}

} // namespace auditra::fb
