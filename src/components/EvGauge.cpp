/*
 * Wraps a GaugeModel, which holds the range, progress, styles and box geometry, in a widget that
 * keeps the colours, the picture and the percentage flag. Setters forward to the model and repaint
 * only when it reports a change. Geometry settings also refit the size, range settings only
 * repaint, and progress changes repaint the content at once. Painting draws the frame and bevel on
 * the whole rect, then fills the content rect and draws boxes, a bar or a cropped picture, and the
 * centred percentage.
 */
#include "components/EvGauge.h"

#include "components/ColorNumber.h"
#include "components/Frame3D.h"

#include <QPainter>

namespace auditra {

namespace {
constexpr quint32 kDefaultBoxColor = 8388608; // navy: red 0, green 0, blue 128
} // namespace

TEvGauge::TEvGauge(QWidget* parent)
    : QWidget(parent), FBoxColor(colorFromNumber(kDefaultBoxColor)), m_color(colorFromNumber(clBtnFace, palette()))
{
    QPalette text = palette();
    text.setColor(QPalette::WindowText, Qt::white);
    // The percentage is drawn in WindowText, which is preset to white.
    setPalette(text);
    // With AutoSize on by default, resizeEvent refits this starting size at once.
    resize(200, 18);
}

void TEvGauge::refresh(bool fit)
{
    if (fit)
        fitSizeIfAuto();
    update();
}

void TEvGauge::setAutoSize(bool value)
{
    if (value == FAutoSize)
        return;
    FAutoSize = value;
    // Turning AutoSize on refits at once; turning it off keeps the current size.
    if (FAutoSize)
        FitSize();
}

void TEvGauge::setBevelStyle(TEvGaugeBevel value)
{
    if (m_model.setBevelStyle(value))
        refresh(true);
}

void TEvGauge::setBorderStyle(TBorderStyle value)
{
    if (m_model.setBorderStyle(value))
        refresh(true);
}

void TEvGauge::setGaugeStyle(TEvGaugeStyle value)
{
    if (m_model.setGaugeStyle(value))
        refresh(true);
}

void TEvGauge::setMargin(int value)
{
    if (m_model.setMargin(value))
        refresh(true);
}

void TEvGauge::setBoxSpace(int value)
{
    if (m_model.setBoxSpace(value))
        refresh(true);
}

void TEvGauge::setBoxNumber(int value)
{
    if (!m_model.setBoxNumber(value))
        return;
    // With AutoSize the widget resizes itself to the boxes; otherwise the model is fitted to the
    // current width.
    if (FAutoSize)
        FitSize();
    else
        m_model.fillWidthWithBoxes(width());
    update();
}

void TEvGauge::setBoxColor(const QColor& value)
{
    if (value == FBoxColor)
        return;
    FBoxColor = value;
    update();
}

void TEvGauge::setColor(const QColor& value)
{
    if (value == m_color)
        return;
    m_color = value;
    update();
}

void TEvGauge::setShowPercent(bool value)
{
    if (value == FShowPercent)
        return;
    FShowPercent = value;
    update();
}

void TEvGauge::setImage(const QImage& value)
{
    FImage = value;
    refresh(true);
}

void TEvGauge::setMinValue(int value)
{
    // The range does not affect geometry, so no refit is needed.
    if (m_model.setMinValue(value))
        refresh(false);
}

void TEvGauge::setMaxValue(int value)
{
    if (m_model.setMaxValue(value))
        refresh(false);
}

void TEvGauge::setProgress(int value)
{
    // repaint rather than update paints synchronously, so progress shows even while a long loop
    // keeps the event loop waiting.
    if (m_model.setProgress(value))
        repaint(contentRect());
}

void TEvGauge::Add(int Value)
{
    if (m_model.Add(Value))
        repaint(contentRect());
}

void TEvGauge::Initialize(int Min, int Max)
{
    m_model.Initialize(Min, Max);
    repaint();
}

QRect TEvGauge::contentRect() const
{
    const int inset = m_model.Inset();
    return rect().adjusted(inset, inset, -inset, -inset);
}

void TEvGauge::FitSize()
{
    const QSize fitted = m_model.FitSize(size(), FImage.size());
    // A resize here comes back through resizeEvent, which fits once more.
    if (fitted != size())
        resize(fitted);
}

void TEvGauge::fitSizeIfAuto()
{
    if (FAutoSize)
        FitSize();
}

void TEvGauge::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // With AutoSize, a size set from outside is replaced by the fitted one.
    fitSizeIfAuto();
}

void TEvGauge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawBorders(painter);
    DrawProgress(painter);
}

void TEvGauge::DrawBorders(QPainter& painter) const
{
    const QPalette& colours = palette();
    QRect area = rect();
    if (m_model.BorderStyle() == TBorderStyle::bsSingle) {
        const QColor frame = colorFromNumber(clWindowFrame, colours);
        drawFrame3D(painter, area, frame, frame);
    }
    const QColor shadow = colorFromNumber(clBtnShadow, colours);
    const QColor highlight = colorFromNumber(clBtnHighlight, colours);
    if (m_model.BevelStyle() == TEvGaugeBevel::bvLowered)
        drawFrame3D(painter, area, shadow, highlight);
    else if (m_model.BevelStyle() == TEvGaugeBevel::bvRaised)
        drawFrame3D(painter, area, highlight, shadow);
}

void TEvGauge::DrawProgress(QPainter& painter) const
{
    const QRect content = contentRect();
    // When the inset eats the whole widget, nothing is drawn.
    if (content.isEmpty())
        return;
    const int width = content.width();
    const int height = content.height();
    painter.save();
    // From here on, coordinates are relative to the content, and the clip keeps boxes and the bar
    // inside it.
    painter.translate(content.topLeft());
    painter.setClipRect(0, 0, width, height);
    painter.fillRect(0, 0, width, height, m_color);
    switch (m_model.GaugeStyle()) {
    case TEvGaugeStyle::gsBoxes:
        // The model is given the whole widget size, not the content size.
        for (const QRect& box : m_model.filledBoxes(size()))
            painter.fillRect(box, FBoxColor);
        break;
    case TEvGaugeStyle::gsBar:
        painter.fillRect(0, 0, m_model.filledWidth(width), height, FBoxColor);
        break;
    case TEvGaugeStyle::gsImage: {
        // The filled share of the picture is stretched over the filled share of the content: a
        // 100-pixel image in 200 pixels of content at half progress shows its left 50 pixels over
        // 100 pixels.
        const int shown = m_model.filledWidth(FImage.width());
        if (shown > 0)
            painter.drawImage(QRect(0, 0, m_model.filledWidth(width), height), FImage,
                              QRect(0, 0, shown, FImage.height()));
        break;
    }
    }
    if (FShowPercent) {
        const QString percent = m_model.percentText();
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::WindowText));
        const QFontMetrics metrics = painter.fontMetrics();
        const int x = (width - metrics.horizontalAdvance(percent)) / 2;
        const int y = (height - metrics.height()) / 2;
        // Centred both ways; drawText takes the baseline, hence the added ascent.
        painter.drawText(x, y + metrics.ascent(), percent);
    }
    painter.restore();
}

} // namespace auditra
