/*
 * Everything derives from one active date; monthSheetStart gives the anchor that sheetCellDate and
 * sheetCellOf convert from and to, so both need the same start.
 */
#include "components/CalendarMonth.h"

#include "components/DateTextRules.h"

#include <QLocale>

namespace auditra {

namespace {
const QLocale& brazilianLocale()
{
    static const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    return locale;
}
} // namespace

QDate monthSheetStart(QDate active)
{
    // For 1 January 2000, a Saturday (6), the sheet starts on 26 December 1999; a month beginning
    // on Sunday (7 % 7 = 0) starts on its own first day.
    const QDate first(active.year(), active.month(), 1);
    // Qt numbers Monday 1 ... Sunday 7; the sheet starts on Sunday.
    return first.addDays(-(first.dayOfWeek() % 7));
}

QDate sheetCellDate(QDate start, int column, int row)
{
    // Row 2, column 3 is start plus 10 days.
    return start.addDays((row - 1) * kCalendarColumns + column);
}

QPoint sheetCellOf(QDate start, QDate date)
{
    // The inverse of sheetCellDate: offset 10 gives column 3, row 2.
    const auto offset = static_cast<int>(start.daysTo(date));
    return {offset % kCalendarColumns, offset / kCalendarColumns + 1};
}

QString monthTitle(QDate active)
{
    QString title = brazilianLocale().monthName(active.month(), QLocale::LongFormat) + u'/'
        + QString::number(active.year());
    // Only a lower-case ASCII first letter is raised: "janeiro" becomes "Janeiro".
    if (title.front() >= u'a' && title.front() <= u'z')
        title.front() = title.front().toUpper();
    return title;
}

QStringList shortDayNames()
{
    QStringList names;
    for (const int qtDay : {7, 1, 2, 3, 4, 5, 6}) {
        QString name = brazilianLocale().dayName(qtDay, QLocale::ShortFormat);
        // The locale data abbreviate with a dot ("dom."); the 25-pixel cells show the letters.
        if (name.endsWith(u'.'))
            name.chop(1);
        names << name;
    }
    return names;
}

QDate stepActiveDate(QDate active, int step, Qt::KeyboardModifiers modifiers)
{
    int year = active.year();
    int month = active.month();
    if (modifiers.testFlag(Qt::ShiftModifier)) {
        year += step;
    } else if (modifiers.testFlag(Qt::ControlModifier)) {
        year += 10 * step;
    } else {
        month += step;
        // step is ±1, so a single wrap across the year boundary is enough.
        if (month > 12) {
            month = 1;
            ++year;
        } else if (month < 1) {
            month = 12;
            --year;
        }
    }
    // 31 March 2000 stepped back one month gives 29 February 2000, a leap year.
    return {year, month, qMin(active.day(), DateTextRules::DaysOfMonth(month, year))};
}

} // namespace auditra
