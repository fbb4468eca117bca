#pragma once
// Where the date calendar opens: under the field, or aligned to its right edge and above it when
// it would run past the right or bottom of the desktop.
#include <QPoint>
#include <QRect>
#include <QSize>

namespace auditra {

// clientOrigin: the field's client origin on the screen; field and calendar: their sizes.
QPoint calendarPosition(QPoint clientOrigin, QSize field, QSize calendar, QRect desktop);

} // namespace auditra
