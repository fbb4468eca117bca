#include "components/DayNumber.h"

#include <cmath>

namespace auditra {

namespace {
// Julian day of 30 December 1899.
constexpr qint64 DayZeroJulian = 2415019;
} // namespace

double DayNumberFromDate(QDate date)
{
    return static_cast<double>(date.toJulianDay() - DayZeroJulian);
}

QDate DateFromDayNumber(double dayNumber)
{
    return QDate::fromJulianDay(DayZeroJulian + static_cast<qint64>(std::trunc(dayNumber)));
}

} // namespace auditra
