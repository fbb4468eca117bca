#pragma once
// The one-pixel 3-D frame of the suite's controls: one colour on the top and left edges, another
// on the bottom and right ones.
#include <QColor>
#include <QPainter>
#include <QRect>

namespace auditra {

// Draws the frame on the outermost pixels of rect and shrinks rect by one pixel on every side.
void drawFrame3D(QPainter& painter, QRect& rect, const QColor& topLeft, const QColor& bottomRight);

} // namespace auditra
