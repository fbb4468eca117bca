#pragma once
// The look the main window's panes share: coloured caption strips and coloured texts.
#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

class QLabel;
class QWidget;

namespace auditra {

void setColour(QWidget* widget, QPalette::ColorRole role, const QColor& color);

// A one-line caption strip of the given height.
QLabel* bannerStrip(const QString& text, const QColor& background, const QColor& textColour, const QFont& font,
                    int height);

// The strips over the result and the detail: white bold text on teal, 20 pixels high.
QLabel* titleStrip(const QString& text, const QFont& font);

} // namespace auditra
