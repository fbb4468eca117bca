#pragma once
// Where a window opens: centred on the screen's available area (the desktop less its panels),
// and never beyond it.
#include <QRect>
#include <QSize>

namespace auditra {

// The geometry of a window of the wanted size on a screen whose available area is `available`:
// as large as wanted where it fits, smaller where the area is smaller, centred on the area.
QRect placedWithin(const QRect& available, const QSize& wanted);

} // namespace auditra
