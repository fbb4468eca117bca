/*
 * Draws the log grid's six 16 x 16 pictures with QPainter onto transparent premultiplied ARGB
 * images and returns them as one list. The list is a function-local static, so it is built on the
 * first call and the same list is returned on every later call. Its order follows the GridPicture
 * values.
 */
#include "components/GridPictures.h"

#include <QPainter>
#include <QPainterPath>

namespace auditra {
namespace {

constexpr int kSize = 16;
const QColor kInk(64, 64, 64);
const QColor kMark(0, 96, 0);

QImage blank()
{
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage triangle(bool pointingDown)
{
    QImage image = blank();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kInk, 1.2));
    // Both triangles share the base from 3.5 to 12.5. Pointing down puts the base at 5.5 and the
    // tip at 10.5; pointing up swaps them.
    const qreal top = pointingDown ? 5.5 : 10.5;
    const qreal tip = pointingDown ? 10.5 : 5.5;
    painter.drawPolygon(QPolygonF({QPointF(3.5, top), QPointF(12.5, top), QPointF(8, tip)}));
    return image;
}

QImage checkBox(bool marked)
{
    QImage image = blank();
    QPainter painter(&image);
    // The white fill covers 12 x 12 pixels, and the 11 x 11 outline drawn with a one-pixel pen
    // covers the same 12 x 12 square.
    painter.fillRect(QRect(2, 2, 12, 12), Qt::white);
    painter.setPen(kInk);
    painter.drawRect(QRect(2, 2, 11, 11));
    if (marked) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(kMark, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(QPolygonF({QPointF(4.5, 8), QPointF(7, 10.5), QPointF(11.5, 5)}));
    }
    return image;
}

QImage radio(bool marked)
{
    QImage image = blank();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kInk, 1.0));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPointF(8, 8), 5.5, 5.5);
    if (marked) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(kMark);
        painter.drawEllipse(QPointF(8, 8), 2.8, 2.8);
    }
    return image;
}

} // namespace

const QList<QImage>& ImageListBPL()
{
    // Index 0 is triangle(true) and index 5 is radio(false), matching SortAscending through
    // RadioEmpty.
    static const QList<QImage> pictures{triangle(true),  triangle(false), checkBox(true),
                                        checkBox(false), radio(true),     radio(false)};
    return pictures;
}

} // namespace auditra
