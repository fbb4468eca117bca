/*
 * Builds coloured caption strips: setColour changes one role in a copy of the widget's palette,
 * bannerStrip applies it twice to a new parentless QLabel that the caller must take over, and
 * titleStrip fixes the bold white-on-teal style.
 */
#include "app/viewer/ViewerLook.h"

#include <QLabel>

namespace auditra {

void setColour(QWidget* widget, QPalette::ColorRole role, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(role, color);
    widget->setPalette(palette);
}

QLabel* bannerStrip(const QString& text, const QColor& background, const QColor& textColour, const QFont& font,
                    int height)
{
    auto* strip = new QLabel(text);
    // Without auto-fill the label leaves its Window role unpainted, so the background colour would
    // not show.
    strip->setAutoFillBackground(true);
    setColour(strip, QPalette::Window, background);
    setColour(strip, QPalette::WindowText, textColour);
    strip->setFont(font);
    strip->setFixedHeight(height);
    return strip;
}

QLabel* titleStrip(const QString& text, const QFont& font)
{
    QFont bold = font;
    bold.setBold(true);
    return bannerStrip(text, QColor(0, 128, 128), Qt::white, bold, 20);
}

} // namespace auditra
