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
QLabel* bannerStrip(const QString& texto, const QColor& fundo, const QColor& letra, const QFont& fonte, int altura);

// The strips over the result and the detail: white bold text on teal, 20 pixels high.
QLabel* titleStrip(const QString& texto, const QFont& fonte);

} // namespace auditra
