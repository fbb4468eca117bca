/*
 * Lays out one window of sample instances of the program's custom widgets, each in a titled group
 * box on a grid. Each private builder returns one content widget, which section wraps in a box.
 * Top-level forms such as the calendar and the wait window pass through embedded, which reparents
 * them into fixed-size holders so they sit inline. The constructor also stores the editing date
 * edit in m_editingDate, which the header exposes.
 */
#include "GalleryWindow.h"

#include "GridSamples.h"
#include "components/DayNumber.h"
#include "components/EvDateEdit.h"
#include "components/EvGauge.h"
#include "components/FrmAguarde.h"
#include "components/FrmDateEdCal.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

namespace auditra {

namespace {
// The stretch after the content keeps it at the top of its box when a taller neighbour in the same
// grid row sets the row height.
QGroupBox* section(const QString& title, QWidget* content)
{
    auto* box = new QGroupBox(title);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(content);
    layout->addStretch();
    return box;
}

TEvDateEdit* sampleDateEdit(double value)
{
    auto* edit = new TEvDateEdit;
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSize(8);
    edit->setFont(tahoma);
    // A fixed 8-point Tahoma font and a fixed 82 by 21 size give every sample the same look
    // whatever the system font.
    edit->setFixedSize(82, 21);
    edit->setShowButton(true);
    edit->setDateValue(value);
    return edit;
}

TEvGauge* sampleGauge(TEvGaugeStyle style, int progress)
{
    auto* gauge = new TEvGauge;
    gauge->setGaugeStyle(style);
    gauge->setProgress(progress);
    gauge->setShowPercent(true);
    return gauge;
}

// A picture for the picture style: a warm gradient with stripes.
QImage gaugePicture()
{
    // The 200 by 16 picture runs from yellow-orange on the left to red on the right. It is
    // overlaid with translucent white diagonals every 8 pixels, each rising from the bottom edge
    // to the top 8 pixels further right.
    QImage picture(200, 16, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient shade(0, 0, 200, 0);
    shade.setColorAt(0.0, QColor(255, 200, 0));
    shade.setColorAt(1.0, QColor(200, 30, 30));
    painter.fillRect(picture.rect(), shade);
    painter.setPen(QColor(255, 255, 255, 70));
    for (int x = 0; x < 200; x += 8)
        painter.drawLine(x, 16, x + 8, 0);
    return picture;
}

// A top-level window of the program shown as a child of the gallery.
QWidget* embedded(QWidget* window)
{
    // Qt::Widget turns the form into a plain child once reparented. The holder's fixed size is the
    // form's current size, so the layout reserves exactly its area. show is needed because
    // setParent hides the widget.
    window->setWindowFlags(Qt::Widget);
    auto* holder = new QWidget;
    holder->setFixedSize(window->size());
    window->setParent(holder);
    window->move(0, 0);
    window->show();
    return holder;
}
} // namespace

GalleryWindow::GalleryWindow(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Auditra - componentes"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(section(QStringLiteral("Campos de data"), dateEdits()), 0, 0);
    layout->addWidget(section(QStringLiteral("Calendário aberto"), openCalendar()), 0, 1);
    layout->addWidget(section(QStringLiteral("Medidores"), gauges()), 1, 0);
    layout->addWidget(section(QStringLiteral("Janela Aguarde"), waitWindow()), 1, 1);
    layout->addWidget(section(QStringLiteral("Grade de consulta"), gridSamples()), 2, 0, 1, 2);
}

QWidget* GalleryWindow::dateEdits()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    const double filled = dayNumberFromDate(QDate(2025, 5, 20));
    form->addRow(QStringLiteral("Vazio"), sampleDateEdit(kEmptyDate));
    // The second empty edit is the one kept for its owner to focus; the other three are owned only
    // by the form layout's page.
    m_editingDate = sampleDateEdit(kEmptyDate);
    form->addRow(QStringLiteral("Em edição"), m_editingDate);
    form->addRow(QStringLiteral("Preenchido"), sampleDateEdit(filled));
    TEvDateEdit* disabled = sampleDateEdit(filled);
    disabled->setEnabled(false);
    form->addRow(QStringLiteral("Desabilitado"), disabled);
    return page;
}

QWidget* GalleryWindow::openCalendar()
{
    auto* calendar = new TFrmDateEdCal;
    calendar->setActiveDate(QDate(2025, 5, 20));
    calendar->FillMonth();
    return embedded(calendar);
}

QWidget* GalleryWindow::gauges()
{
    // Placed by coordinates, as on the program's forms: an auto-sized gauge sets its own width.
    auto* page = new QWidget;
    int top = 0;
    // Each row puts a 110-pixel label at x 0 and the gauge at x 115 on the same top, then moves
    // top down by the gauge's height plus 8. Example: a first gauge 20 pixels high puts the second
    // row at top 28.
    const auto addRow = [page, &top](const QString& caption, TEvGauge* gauge) {
        auto* label = new QLabel(caption, page);
        label->setGeometry(0, top, 110, 20);
        gauge->setParent(page);
        gauge->move(115, top);
        top += gauge->height() + 8;
    };
    addRow(QStringLiteral("Caixas"), sampleGauge(TEvGaugeStyle::gsBoxes, 45));
    addRow(QStringLiteral("Barra"), sampleGauge(TEvGaugeStyle::gsBar, 70));
    TEvGauge* picture = sampleGauge(TEvGaugeStyle::gsImage, 60);
    picture->setImage(gaugePicture());
    addRow(QStringLiteral("Imagem"), picture);
    TEvGauge* framed = sampleGauge(TEvGaugeStyle::gsBoxes, 80);
    framed->setBorderStyle(TBorderStyle::bsSingle);
    framed->setBevelStyle(TEvGaugeBevel::bvRaised);
    framed->setBoxNumber(10);
    framed->setBoxSpace(3);
    addRow(QStringLiteral("Moldura, relevo"), framed);
    // The width allows 230 pixels for gauges beside the 115-pixel label column. The height is the
    // final top, which includes the 8-pixel gap after the last row.
    page->setMinimumSize(115 + 230, top);
    return page;
}

QWidget* GalleryWindow::waitWindow()
{
    return embedded(new TFrmAguarde);
}

} // namespace auditra
