/*
 * Reads the filter panel's typed dates and times, and reduces text to its digits. Each reader
 * trims the text, matches an anchored pattern, then lets QDate or QTime reject values outside the
 * calendar or clock.
 */
#include "app/search/FilterText.h"

#include <QRegularExpression>

#include <algorithm>

namespace auditra {

bool isMaskedTextEmpty(const QString& text, QChar separator)
{
    // An empty text passes all_of, so "" counts as not filled in.
    return std::all_of(text.cbegin(), text.cend(), [separator](QChar c) { return c.isSpace() || c == separator; });
}

std::optional<QDate> readDate(const QString& text)
{
    // [0-9] rather than \d: only ASCII digits are digits of a typed date.
    static const QRegularExpression pattern(QStringLiteral("^([0-9]{1,2})\\s*/\\s*([0-9]{1,2})\\s*/\\s*([0-9]{4})$"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    // QDate takes year, month, day, hence the reversed captures; "31/02/2024" matches the pattern
    // but is refused here.
    const QDate date(match.captured(3).toInt(), match.captured(2).toInt(), match.captured(1).toInt());
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QTime> readTime(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^([0-9]{1,2})\\s*:\\s*([0-9]{1,2})$"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    // "24:00" matches the pattern yet gives an invalid QTime, so nothing.
    const QTime time(match.captured(1).toInt(), match.captured(2).toInt());
    if (!time.isValid())
        return std::nullopt;
    return time;
}

QString soNumeros(const QString& text)
{
    QString digits;
    for (const QChar c : text) {
        // The range test keeps only ASCII digits, not other Unicode digits.
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    }
    return digits;
}

} // namespace auditra
