/*
 * Both overflow tests measure the calendar from the field's origin: with desktop bottom 768,
 * origin y 700 and calendar height 200 it opens above at 700 - 200 - 2 = 498.
 */
#include "components/CalendarPlacement.h"

namespace auditra {

QPoint calendarPosition(QPoint clientOrigin, QSize field, QSize calendar, QRect desktop)
{
    const int right = desktop.x() + desktop.width();
    const int bottom = desktop.y() + desktop.height();
    const int left = right < clientOrigin.x() + calendar.width()
        ? clientOrigin.x() + field.width() - calendar.width() - 2
        : clientOrigin.x() - 2;
    const int top = bottom < clientOrigin.y() + calendar.height() ? clientOrigin.y() - calendar.height() - 2
                                                                  : clientOrigin.y() + field.height() - 3;
    return {left, top};
}

} // namespace auditra
