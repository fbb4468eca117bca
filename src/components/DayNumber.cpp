/*
 * Converts QDate to and from day numbers by a fixed Julian-day offset.
 */
#include "components/DayNumber.h"

#include <cmath>

namespace auditra {

namespace {
// Julian day of 30 December 1899.
constexpr qint64 kDayZeroJulian = 2415019;
} // namespace

double dayNumberFromDate(QDate date)
{
    return static_cast<double>(date.toJulianDay() - kDayZeroJulian);
}

QDate dateFromDayNumber(double dayNumber)
{
    // trunc rounds toward zero: -1.5 gives day -1.
    return QDate::fromJulianDay(kDayZeroJulian + static_cast<qint64>(std::trunc(dayNumber)));
}

} // namespace auditra
