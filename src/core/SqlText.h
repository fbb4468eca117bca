#pragma once
// The one way a user's text enters SQL: as a string literal.
#include <QString>

namespace auditra {

// The text between single quotes, every single quote inside it doubled.
inline QString quotedSql(const QString& text)
{
    QString inner = text;
    inner.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}

} // namespace auditra
