#pragma once
// The flat button at the right end of the date edit. Like a speed button it never takes the
// focus; in its up state it carries a double bevel just inside its edges.
#include <QAbstractButton>
#include <QPixmap>

namespace auditra {

class TEvBtnDateEdit : public QAbstractButton {
    Q_OBJECT
public:
    explicit TEvBtnDateEdit(QWidget* parent = nullptr);

    // The picture holds numGlyphs square glyphs side by side: up, disabled, down.
    void setGlyph(const QPixmap& glyph);
    int numGlyphs() const { return m_numGlyphs; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int glyphIndex() const;

    QPixmap FGlyph;
    int m_numGlyphs = 1;
};

} // namespace auditra
