#pragma once
// Dates as the suite stores them: day numbers counted from 30 December 1899 (day 0), the
// fraction being the time of day.
#include <QDate>

namespace auditra {

// The day number that stands for "no date at all" (the day before 1 January of year 1).
inline constexpr double kEmptyDate = -693594.0;

double dayNumberFromDate(QDate date);
// The calendar day of a day number; the fraction (time of day) is dropped.
QDate dateFromDayNumber(double dayNumber);

} // namespace auditra
