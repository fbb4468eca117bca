/*
 * Paints the date edit's and the wait window's pictures in code and returns each as a pixmap. Each
 * function draws from its own fixed coordinates and colours. Every call draws anew; nothing is
 * cached here.
 */
#include "components/Pictures.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>
#include <QtMath>

namespace auditra {

namespace {
QImage transparentImage(int width, int height)
{
    // Premultiplied ARGB filled with transparent, so every pixel left unpainted stays see-through.
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A 13 x 13 sheet of a wall calendar: a coloured band with two rings, a body with day dots.
void drawCalendarSheet(QPainter& painter, int left, const QColor& band, const QColor& ink)
{
    painter.fillRect(left + 1, 2, 11, 10, Qt::white);
    painter.fillRect(left + 1, 2, 11, 3, band);
    painter.setPen(ink);
    painter.drawRect(left + 1, 2, 10, 10);
    // The two 1 x 3 ink strokes at columns 3 and 9 stand up through the band as the calendar's
    // rings.
    painter.fillRect(left + 3, 1, 1, 3, ink);
    painter.fillRect(left + 9, 1, 1, 3, ink);
    // The day dots form 3 rows of 4, two pixels apart, starting below the band at row 6.
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column)
            painter.fillRect(left + 3 + 2 * column, 6 + 2 * row, 1, 1, ink);
    }
}
} // namespace

QPixmap calendarGlyph()
{
    QImage image = transparentImage(26, 13);
    QPainter painter(&image);
    drawCalendarSheet(painter, 0, QColor(192, 32, 32), QColor(48, 48, 48));
    // The right half, starting at x = 13, is the same sheet in greys for the disabled look.
    drawCalendarSheet(painter, 13, QColor(160, 160, 160), QColor(128, 128, 128));
    painter.end();
    return QPixmap::fromImage(image);
}

QPixmap closeGlyph()
{
    QImage image = transparentImage(9, 9);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1.6, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(1.5, 1.5), QPointF(7.5, 7.5));
    painter.drawLine(QPointF(7.5, 1.5), QPointF(1.5, 7.5));
    painter.end();
    return QPixmap::fromImage(image);
}

QPixmap arrowGlyph(Qt::ArrowType direction)
{
    QImage image = transparentImage(7, 7);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    // Any direction other than Qt::RightArrow yields the left-pointing triangle.
    const bool right = direction == Qt::RightArrow;
    const QPointF tip(right ? 5.5 : 1.5, 3.5);
    const qreal base = right ? 1.5 : 5.5;
    painter.drawPolygon(QPolygonF{tip, QPointF(base, 0.0), QPointF(base, 7.0)});
    painter.end();
    return QPixmap::fromImage(image);
}

QPixmap waitBackground()
{
    // RGB32 has no alpha, so the background is opaque. The gradient runs from grey at the top to
    // near-black at the bottom.
    QImage image(239, 68, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient shade(0, 0, 0, 68);
    shade.setColorAt(0.0, QColor(74, 76, 82));
    shade.setColorAt(0.5, QColor(44, 45, 49));
    shade.setColorAt(1.0, QColor(26, 27, 30));
    painter.fillRect(image.rect(), shade);
    // A thin light edge along the top of the visible part gives the panel some depth.
    painter.fillRect(9, 5, 223, 1, QColor(110, 112, 118));
    // A dark line near the bottom pairs with the light edge at the top.
    painter.fillRect(9, 60, 223, 1, QColor(14, 14, 16));
    painter.end();
    return QPixmap::fromImage(image);
}

QList<QPixmap> waitAnimationFrames()
{
    constexpr int kSpokes = 12;
    QList<QPixmap> frames;
    // Each frame draws all twelve spokes, 30 degrees apart, from radius 10 to 19 around the image
    // centre (24, 24).
    for (int frame = 0; frame < kSpokes; ++frame) {
        QImage image = transparentImage(48, 48);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(24, 24);
        for (int spoke = 0; spoke < kSpokes; ++spoke) {
            // The spoke of this frame is brightest; those behind it fade out.
            const int age = (frame - spoke + kSpokes) % kSpokes;
            QColor colour(128, 255, 0);
            // Alpha falls 0.075 per step of age. For frame 3 and spoke 1 the age is 2, so alpha is
            // 0.85. The oldest spoke, age 11, keeps 0.175.
            colour.setAlphaF(1.0F - 0.075F * static_cast<float>(age));
            painter.setPen(QPen(colour, 4.0, Qt::SolidLine, Qt::RoundCap));
            // save and restore undo each rotation, so every spoke is turned from the translated
            // centre alone.
            painter.save();
            painter.rotate(360.0 * spoke / kSpokes);
            painter.drawLine(QPointF(0, -10), QPointF(0, -19));
            painter.restore();
        }
        painter.end();
        frames << QPixmap::fromImage(image);
    }
    return frames;
}

} // namespace auditra
