#include "app/viewer/WindowPlacement.h"

namespace auditra {

QRect placedWithin(const QRect& available, const QSize& wanted)
{
    QRect placed(QPoint(), wanted.boundedTo(available.size()));
    placed.moveCenter(available.center());
    // An odd difference leaves the rounding to the left and top, never past the area's edge.
    placed.moveTopLeft(QPoint(qMax(placed.left(), available.left()), qMax(placed.top(), available.top())));
    return placed;
}

} // namespace auditra
