/*
 * Paints a button that takes no focus, from a glyph strip whose frames stand for the up, disabled
 * and down states. setGlyph works out how many frames the picture holds, and glyphIndex picks one
 * from the enabled and pressed state. paintEvent draws the bevel, then the chosen frame centred,
 * shifted one pixel while down.
 */
#include "components/EvBtnDateEdit.h"

#include "components/ColorNumber.h"
#include "components/Frame3D.h"

#include <QPainter>

namespace auditra {

TEvBtnDateEdit::TEvBtnDateEdit(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void TEvBtnDateEdit::setGlyph(const QPixmap& glyph)
{
    FGlyph = glyph;
    const int width = glyph.width();
    const int height = glyph.height();
    // A strip needs a width that is a whole multiple of the height, up to 4 frames: 48 x 16 gives
    // 3, while 40 x 16 counts as a single glyph.
    const bool strip = !glyph.isNull() && height > 0 && width % height == 0 && width / height <= 4;
    m_numGlyphs = strip ? width / height : 1;
    update();
}

QSize TEvBtnDateEdit::sizeHint() const
{
    const int side = FGlyph.height() + 4;
    return {side, side};
}

int TEvBtnDateEdit::glyphIndex() const
{
    // Disabled wins over down, and each falls back to frame 0 when the strip lacks it.
    if (!isEnabled() && m_numGlyphs > 1)
        return 1;
    if (isDown() && m_numGlyphs > 2)
        return 2;
    return 0;
}

void TEvBtnDateEdit::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& colours = palette();
    QRect area = rect();
    painter.fillRect(area, colorFromNumber(clBtnFace, colours));
    if (isDown()) {
        drawFrame3D(painter, area, colorFromNumber(clBtnShadow, colours), colorFromNumber(clBtnHighlight, colours));
    } else {
        drawFrame3D(painter, area, colorFromNumber(clBtnFace, colours), colorFromNumber(clWindowFrame, colours));
        drawFrame3D(painter, area, colorFromNumber(clBtnHighlight, colours), colorFromNumber(clBtnShadow, colours));
    }
    if (FGlyph.isNull())
        return;
    const int glyphWidth = FGlyph.width() / m_numGlyphs;
    const QRect source(glyphIndex() * glyphWidth, 0, glyphWidth, FGlyph.height());
    QRect target(QPoint(), source.size());
    target.moveCenter(rect().center());
    if (isDown())
        target.translate(1, 1);
    painter.drawPixmap(target, FGlyph, source);
}

} // namespace auditra
