#include "app/viewer/ViewerLook.h"

#include <QLabel>

namespace auditra {

void Colorir(QWidget* widget, QPalette::ColorRole role, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(role, color);
    widget->setPalette(palette);
}

QLabel* Faixa(const QString& texto, const QColor& fundo, const QColor& letra, const QFont& fonte, int altura)
{
    auto* faixa = new QLabel(texto);
    faixa->setAutoFillBackground(true);
    Colorir(faixa, QPalette::Window, fundo);
    Colorir(faixa, QPalette::WindowText, letra);
    faixa->setFont(fonte);
    faixa->setFixedHeight(altura);
    return faixa;
}

QLabel* FaixaDeTitulo(const QString& texto, const QFont& fonte)
{
    QFont negrito = fonte;
    negrito.setBold(true);
    return Faixa(texto, QColor(0, 128, 128), Qt::white, negrito, 20);
}

} // namespace auditra
