#pragma once
// The month sheet of the date calendar: which day each cell of the 7 x 6 day rows shows, the
// title, the day names and the steps of the arrow buttons. Always Brazilian, whatever the
// machine's locale, as the suite runs under Brazilian settings.
#include <QDate>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <Qt>

namespace auditra {

inline constexpr int kCalendarColumns = 7;
// Row 0 holds the day names; rows 1 to 6 the days.
inline constexpr int kCalendarRows = 7;

// The Sunday on or before the first day of the date's month: the date of row 1, column 0.
QDate monthSheetStart(QDate active);
// The date shown in a day cell (row 1 to 6) of the sheet beginning at start.
QDate sheetCellDate(QDate start, int column, int row);
// Column (x) and row (y) of a date on the sheet beginning at start.
QPoint sheetCellOf(QDate start, QDate date);
// "Janeiro/2000": the long month name with its first letter in upper case, "/", the year.
QString monthTitle(QDate active);
// "dom" ... "sáb", Sunday first.
QStringList shortDayNames();
// The date an arrow button moves to: step is +1 (next) or -1 (previous); Shift moves by years,
// Ctrl by decades, otherwise by months. The day is cut to the length of the month reached.
QDate stepActiveDate(QDate active, int step, Qt::KeyboardModifiers modifiers);

} // namespace auditra
