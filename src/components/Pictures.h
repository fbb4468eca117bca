#pragma once
// The pictures of the date edit and the wait window, drawn as vector shapes so that the program
// ships no image files.
#include <QList>
#include <QPixmap>
#include <Qt>

namespace auditra {

// 26 x 13: the calendar glyph of the date edit's button, normal and disabled side by side.
QPixmap calendarGlyph();
// 9 x 9: the cross of the calendar's close button.
QPixmap closeGlyph();
// 7 x 7: the triangle of the calendar's previous (Qt::LeftArrow) or next month button.
QPixmap arrowGlyph(Qt::ArrowType direction);
// 239 x 68: the background of the wait window.
QPixmap waitBackground();
// Twelve 48 x 48 frames of the wait window's turning wheel.
QList<QPixmap> waitAnimationFrames();

} // namespace auditra
