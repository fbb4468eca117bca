#include "components/EvBtnDateEdit.h"

#include "components/ColorNumber.h"
#include "components/Frame3D.h"

#include <QPainter>

namespace auditra {

TEvBtnDateEdit::TEvBtnDateEdit(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void TEvBtnDateEdit::SetGlyph(const QPixmap& glyph)
{
    FGlyph = glyph;
    const int width = glyph.width();
    const int height = glyph.height();
    const bool strip = !glyph.isNull() && height > 0 && width % height == 0 && width / height <= 4;
    m_numGlyphs = strip ? width / height : 1;
    update();
}

QSize TEvBtnDateEdit::sizeHint() const
{
    const int side = FGlyph.height() + 4;
    return {side, side};
}

int TEvBtnDateEdit::GlyphIndex() const
{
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
    painter.fillRect(area, ColorFromNumber(clBtnFace, colours));
    if (isDown()) {
        DrawFrame3D(painter, area, ColorFromNumber(clBtnShadow, colours), ColorFromNumber(clBtnHighlight, colours));
    } else {
        DrawFrame3D(painter, area, ColorFromNumber(clBtnFace, colours), ColorFromNumber(clWindowFrame, colours));
        DrawFrame3D(painter, area, ColorFromNumber(clBtnHighlight, colours), ColorFromNumber(clBtnShadow, colours));
    }
    if (FGlyph.isNull())
        return;
    const int glyphWidth = FGlyph.width() / m_numGlyphs;
    const QRect source(GlyphIndex() * glyphWidth, 0, glyphWidth, FGlyph.height());
    QRect target(QPoint(), source.size());
    target.moveCenter(rect().center());
    if (isDown())
        target.translate(1, 1);
    painter.drawPixmap(target, FGlyph, source);
}

} // namespace auditra
