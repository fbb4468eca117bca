#include "app/viewer/ViewerLook.h"

#include <QLabel>

namespace auditra {

void setColour(QWidget* widget, QPalette::ColorRole role, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(role, color);
    widget->setPalette(palette);
}

QLabel* bannerStrip(const QString& texto, const QColor& fundo, const QColor& letra, const QFont& fonte, int altura)
{
    auto* faixa = new QLabel(texto);
    faixa->setAutoFillBackground(true);
    setColour(faixa, QPalette::Window, fundo);
    setColour(faixa, QPalette::WindowText, letra);
    faixa->setFont(fonte);
    faixa->setFixedHeight(altura);
    return faixa;
}

QLabel* titleStrip(const QString& texto, const QFont& fonte)
{
    QFont negrito = fonte;
    negrito.setBold(true);
    return bannerStrip(texto, QColor(0, 128, 128), Qt::white, negrito, 20);
}

} // namespace auditra
