/*
 * Draws the main window's banner and button glyphs with QPainter into pixmaps rather than loading
 * images. Each public function creates a pixmap (black for the banner, transparent for the 24 x 24
 * glyphs), turns on antialiasing and composes the helpers: drawSheet gives the folded log sheet
 * found in every picture but the close glyph, and drawMagnifier the lens. Helpers change the
 * painter's pen and brush without restoring them, so each caller sets its own before drawing.
 * Half-pixel coordinates put 1-pixel outlines on pixel centres so they stay sharp.
 */
#include "app/viewer/ViewerPictures.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace auditra {
namespace {

const QColor kNavy(0, 0, 128);
const QColor kTeal(0, 155, 155);
const QColor kGold(247, 222, 156);

// A new QPixmap's contents are undefined, so the glyphs start fully transparent.
QPixmap transparent(int width, int height)
{
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// Sized in pixels, not points, so the text fits the fixed pixmap whatever the screen's DPI; where
// Tahoma is missing, the substitution set at start-up applies.
QFont Font(int pixels, bool bold)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// A sheet of paper with its top-right corner folded, with lines of text on it.
void drawSheet(QPainter& p, const QRectF& r, int lines)
{
    // The fold is 30% of the width: for the banner's 40-wide sheet it is 12, so the top edge stops
    // at x 42.5 and the right edge starts at y 20.5.
    const qreal fold = r.width() * 0.3;
    QPainterPath sheet;
    sheet.moveTo(r.topLeft());
    sheet.lineTo(r.right() - fold, r.top());
    sheet.lineTo(r.right(), r.top() + fold);
    sheet.lineTo(r.bottomRight());
    sheet.lineTo(r.bottomLeft());
    sheet.closeSubpath();
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(Qt::white);
    p.drawPath(sheet);
    // The grey triangle is the turned-down flap, drawn over the cut corner with the dark pen still
    // set.
    p.setBrush(QColor(210, 210, 210));
    p.drawPolygon(QPolygonF{QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold),
                            QPointF(r.right(), r.top() + fold)});
    p.setPen(QPen(QColor(120, 140, 170), 1));
    // Lines are spread evenly below the fold, each centred in its band: for the banner, (54 - 12)
    // / 7 = 6, so y = 17.5 + 6i, from 23.5 to 53.5; with zero lines the loop draws nothing.
    const qreal step = (r.height() - fold) / (lines + 1);
    for (int i = 1; i <= lines; ++i) {
        const qreal y = r.top() + fold + step * i - step / 2;
        // Odd lines end 3 pixels shorter, giving the ragged right margin of text.
        p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3 - (i % 2) * 3, y));
    }
}

void drawMagnifier(QPainter& p, const QPointF& centre, qreal radius)
{
    // The handle is drawn first, so the lens ring drawn after covers its inner end; all sizes
    // scale with the radius.
    p.setPen(QPen(QColor(70, 50, 20), radius * 0.45, Qt::SolidLine, Qt::RoundCap));
    const QPointF handleStart = centre + QPointF(radius * 0.75, radius * 0.75);
    p.drawLine(handleStart, handleStart + QPointF(radius * 0.9, radius * 0.9));
    // The gradient's focus sits up and left of the centre, giving the glass a highlight.
    QRadialGradient glass(centre - QPointF(radius / 3, radius / 3), radius * 1.2);
    glass.setColorAt(0, QColor(235, 248, 255));
    glass.setColorAt(1, QColor(120, 180, 230));
    p.setBrush(glass);
    p.setPen(QPen(QColor(60, 60, 60), radius * 0.25));
    p.drawEllipse(centre, radius, radius);
}

void drawPrinter(QPainter& p)
{
    // The paper feeding out of the top is drawn before the body, so the body hides its lower part.
    drawSheet(p, QRectF(6.5, 1.5, 11, 9), 2);
    QLinearGradient body(0, 9, 0, 19);
    body.setColorAt(0, QColor(200, 200, 205));
    body.setColorAt(1, QColor(120, 120, 130));
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(1.5, 9.5, 21, 9), 2, 2);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(5.5, 15.5, 13, 7));
    p.setPen(QPen(QColor(150, 150, 150), 1));
    p.drawLine(QPointF(7.5, 18.5), QPointF(16.5, 18.5));
    p.drawLine(QPointF(7.5, 20.5), QPointF(14.5, 20.5));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 200, 60));
    p.drawEllipse(QPointF(19, 12.5), 1.2, 1.2);
}

void drawXmlSheet(QPainter& p)
{
    // Zero lines leave the sheet blank for the angle brackets and slash.
    drawSheet(p, QRectF(3.5, 1.5, 15, 21), 0);
    p.setPen(QPen(QColor(200, 90, 0), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF{QPointF(8, 10), QPointF(5.5, 13), QPointF(8, 16)});
    p.drawPolyline(QPolygonF{QPointF(14, 10), QPointF(16.5, 13), QPointF(14, 16)});
    p.drawLine(QPointF(12, 9.5), QPointF(10, 16.5));
    // The disk the result is saved to.
    p.setPen(QPen(QColor(20, 30, 80), 1));
    // A disk at the lower right, drawn over the sheet's corner.
    p.setBrush(kNavy);
    p.drawRect(QRectF(13.5, 14.5, 9, 9));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(15.5, 14.5, 5, 3));
    p.setBrush(QColor(180, 180, 190));
    p.drawRect(QRectF(15, 19.5, 6, 4));
}

void drawNewSearch(QPainter& p)
{
    drawSheet(p, QRectF(3.5, 1.5, 15, 20), 4);
    // A star of a fresh start.
    QPainterPath star;
    const QPointF c(18, 17);
    // Ten points alternate between radius 6 and radius 2.5, 36 degrees apart, starting straight
    // up, which gives a five-pointed star that reaches x 24 at most.
    for (int i = 0; i < 10; ++i) {
        const qreal r = i % 2 == 0 ? 6 : 2.5;
        const qreal angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        const QPointF point = c + QPointF(r * std::cos(angle), r * std::sin(angle));
        i == 0 ? star.moveTo(point) : star.lineTo(point);
    }
    star.closeSubpath();
    p.setPen(QPen(QColor(170, 110, 0), 1));
    p.setBrush(QColor(255, 210, 40));
    p.drawPath(star);
}

} // namespace

QPixmap bannerPicture()
{
    QPixmap pixmap(800, 71);
    pixmap.fill(Qt::black);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    // A band of the audit trail: rows of a log receding to the right.
    QLinearGradient fade(300, 0, 800, 0);
    fade.setColorAt(0, QColor(0, 155, 155, 0));
    fade.setColorAt(1, QColor(0, 155, 155, 110));
    p.setPen(Qt::NoPen);
    p.setBrush(fade);
    // Each row sits 10 pixels below the last and is 30 shorter: row 0 spans x 300 to 800 and row 5
    // spans 300 to 650, fading from clear to translucent teal towards the right.
    for (int row = 0; row < 6; ++row)
        p.drawRect(QRectF(300, 8 + row * 10, 500 - row * 30, 5));

    // The emblem: a sheet of the log under a magnifier.
    drawSheet(p, QRectF(14.5, 8.5, 40, 54), 6);
    // The lens sits over the lower right of the sheet, which spans x 14.5 to 54.5.
    drawMagnifier(p, QPointF(50, 38), 13);

    p.setPen(kGold);
    p.setFont(Font(34, true));
    // The name fills the top 40 pixels, the teal rule sits at y 41 and the subtitle sits below it,
    // from y 44 to 66.
    p.drawText(QRect(84, 0, 400, 40), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Auditra"));
    p.setPen(QPen(kTeal, 2));
    p.drawLine(QPointF(86, 41), QPointF(290, 41));
    p.setPen(Qt::white);
    p.setFont(Font(15, false));
    p.drawText(QRect(86, 44, 460, 22), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Visualizador de Log  \u2022  VEXO 8.0"));
    return pixmap;
}

QPixmap closeBannerGlyph()
{
    QPixmap pixmap = transparent(24, 24);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(200, 200, 200), 1.5));
    p.setBrush(QColor(170, 20, 20));
    p.drawEllipse(QRectF(1.5, 1.5, 21, 21));
    p.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 8), QPointF(16, 16));
    p.drawLine(QPointF(16, 8), QPointF(8, 16));
    return pixmap;
}

QPixmap buttonGlyph(FilterButton button)
{
    QPixmap pixmap = transparent(24, 24);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // No default: every enumerator has its case, and a value without one would return an empty
    // transparent glyph.
    switch (button) {
    case FilterButton::Search:
        drawSheet(p, QRectF(2.5, 1.5, 14, 19), 4);
        drawMagnifier(p, QPointF(14, 13), 5.5);
        break;
    case FilterButton::NewSearch:
        drawNewSearch(p);
        break;
    case FilterButton::Print:
        drawPrinter(p);
        break;
    case FilterButton::ExportXml:
        drawXmlSheet(p);
        break;
    }
    return pixmap;
}

} // namespace auditra
