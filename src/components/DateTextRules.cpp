/*
 * Converts between typed date text, a fixed-position day, month and year layout, and day numbers,
 * with the separator and "today" given at construction. Typed text goes through NormalizeDateText
 * into the layout that DecodeDateText reads by position; IsDateTextValid, TextToDate and
 * CompleteDateText all build on that decoding, and DateToText formats back. kEmptyDate stands for
 * no date in both directions.
 */
#include "components/DateTextRules.h"

#include "components/DayNumber.h"

#include <QStringList>

#include <array>
#include <utility>

namespace auditra {

QChar regionalDateSeparator(const QLocale& locale)
{
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    for (const QChar c : format) {
        // "dd/MM/yyyy" gives '/', "dd.MM.yy" gives '.'.
        if (!c.isLetter() && !c.isSpace() && c != u'\'')
            return c;
    }
    return u'/';
}

DateTextRules::DateTextRules(QChar separator, TodayFunction today) : m_separator(separator), m_today(std::move(today))
{
}

void DateTextRules::setOverCentury(int value)
{
    // A value outside 0..99 leaves the previous pivot in place.
    if (value >= 0 && value <= 99)
        FOverCentury = value;
}

QString DateTextRules::DateDisplayFormat() const
{
    QString format = QStringLiteral("dd") + m_separator + QStringLiteral("mm") + m_separator + QStringLiteral("yy");
    if (FCentury)
        format += QStringLiteral("yy");
    return format;
}

QString DateTextRules::GetMaskText() const
{
    QString mask = QStringLiteral("!99") + m_separator + QStringLiteral("99") + m_separator + QStringLiteral("99");
    if (FCentury)
        mask += QStringLiteral("99");
    return mask + QStringLiteral(";1;") + FBaseChar;
}

QString DateTextRules::DateToText(const QString& format, double date) const
{
    if (date == kEmptyDate) {
        QString zeros = QStringLiteral("00") + m_separator + QStringLiteral("00") + m_separator + QStringLiteral("00");
        return FCentury ? zeros + QStringLiteral("00") : zeros;
    }
    const QDate day = dateFromDayNumber(date);
    // Values are taken modulo 100 and zero-padded: year 1999 gives "99", day 5 gives "05".
    const auto twoDigits = [](int value) { return QStringLiteral("%1").arg(value % 100, 2, 10, QChar(u'0')); };
    QString text;
    for (qsizetype i = 0; i < format.size();) {
        const QStringView rest = QStringView(format).mid(i);
        // yyyy is tried before yy, so a four-letter token is not read as two yy tokens; other
        // characters, separators included, are copied.
        if (rest.startsWith(u"yyyy")) {
            text += QStringLiteral("%1").arg(day.year(), 4, 10, QChar(u'0'));
            i += 4;
        } else if (rest.startsWith(u"yy")) {
            text += twoDigits(day.year());
            i += 2;
        } else if (rest.startsWith(u"dd")) {
            text += twoDigits(day.day());
            i += 2;
        } else if (rest.startsWith(u"mm")) {
            text += twoDigits(day.month());
            i += 2;
        } else {
            text += format.at(i);
            ++i;
        }
    }
    return text;
}

QString DateTextRules::KeepDateChars(const QString& text) const
{
    QString kept;
    for (const QChar c : text) {
        if ((c >= u'0' && c <= u'9') || c == m_separator)
            kept += c;
    }
    return kept;
}

QString DateTextRules::ExtractDateField(const QString& text, int n) const
{
    const QStringList fields = text.split(m_separator);
    return n >= 1 && n <= fields.size() ? fields.at(n - 1) : QString();
}

QString DateTextRules::NormalizeDateText(const QString& text) const
{
    // Two extra separators guarantee three fields even when none was typed.
    const QString s = KeepDateChars(text) + m_separator + m_separator;
    // A field of more than two digits keeps only its last two.
    const auto lastTwo = [](const QString& field) { return QString(QStringLiteral("00") + field).right(2); };
    const QString d = lastTwo(ExtractDateField(s, 1));
    const QString m = lastTwo(ExtractDateField(s, 2));
    QString y = ExtractDateField(s, 3);
    if (y.isEmpty())
        y = QStringLiteral("0000");
    // With today in 2024 and pivot 50, "5/3/97" gives century 1924 and "05/03/1997", while
    // "5/3/24" gives "05/03/2024"; an empty year stays "0000", which IsDateTextValid rejects.
    int century = today().year();
    if (FOverCentury > 0 && y.size() < 3 && y.toInt() > FOverCentury)
        century -= 100;
    const qsizetype missing = qMax<qsizetype>(0, 4 - y.size());
    y = QString::number(century).left(missing) + y;
    return d + m_separator + m + m_separator + y;
}

bool DateTextRules::IsDateTextEmpty(const QString& text)
{
    for (const QChar c : text) {
        if (c >= u'1' && c <= u'9')
            return false;
    }
    return true;
}

DateParts DateTextRules::DecodeDateText(const QString& text) const
{
    const auto number = [&text](qsizetype from, qsizetype length) {
        QString piece = text.mid(from, length);
        piece.remove(u' ');
        // Blanks are removed before conversion; an empty piece, or one toInt cannot read, gives 0.
        return piece.isEmpty() ? 0 : piece.toInt();
    };
    DateParts parts{number(0, 2), number(3, 2), number(6, 4)};
    // Length 8 means a two-digit year; today's century is added, so "05/03/97" in 2024 decodes to
    // year 2097.
    if (text.size() == 8)
        parts.year += today().year() / 100 * 100;
    return parts;
}

int DateTextRules::DaysOfMonth(int month, int year)
{
    static constexpr std::array<int, 12> days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && YearIsLeap(year))
        return 29;
    // month must be 1..12; at() throws for anything else.
    return days.at(static_cast<std::size_t>(month - 1));
}

bool DateTextRules::YearIsLeap(int year)
{
    // 2000 is a leap year, 1900 is not.
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

bool DateTextRules::IsDateTextValid(const QString& text) const
{
    const DateParts p = DecodeDateText(text);
    // The day is checked against its own month and year, so "29/02/2023" is invalid.
    return p.day != 0 && p.month >= 1 && p.month <= 12 && p.day <= DaysOfMonth(p.month, p.year) && p.year != 0;
}

double DateTextRules::TextToDate(const QString& text) const
{
    // Text with no digit 1 to 9, all zeros included, gives kEmptyDate like invalid text.
    if (IsDateTextEmpty(text) || !IsDateTextValid(text))
        return kEmptyDate;
    const DateParts p = DecodeDateText(text);
    return dayNumberFromDate(QDate(p.year, p.month, p.day));
}

QString DateTextRules::CompleteDateText(const QString& text) const
{
    const QDate now = today();
    DateParts p = DecodeDateText(text);
    // Zero parts take today's values, then month and day are cut: "45/13/2023" gives "31/12/2023".
    if (p.year == 0)
        p.year = now.year();
    if (p.month == 0)
        p.month = now.month();
    if (p.month > 12)
        p.month = 12;
    if (p.day == 0)
        p.day = now.day();
    p.day = qMin(p.day, DaysOfMonth(p.month, p.year));
    return DateToText(DateDisplayFormat(), dayNumberFromDate(QDate(p.year, p.month, p.day)));
}

QString inputMaskFromEditMask(const QString& editMask)
{
    // Layout: [!]mask;saveLiterals;blank. Qt keeps the literals in the text anyway.
    const QChar blank = editMask.back();
    // chopped(2) drops the blank and its ';', then the cut at the last ';' drops the
    // literal-saving flag.
    QStringView layout = QStringView(editMask).chopped(2);
    layout = layout.left(layout.lastIndexOf(u';'));
    if (layout.startsWith(u'!'))
        layout = layout.mid(1);
    QString mask;
    for (const QChar c : layout) {
        if (c == u'9')
            mask += u'0'; // an optional digit in both notations
        else
            mask += QStringLiteral("\\") + c;
    }
    return mask + u';' + blank;
}

} // namespace auditra
