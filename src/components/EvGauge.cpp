#include "components/EvGauge.h"

#include "components/ColorNumber.h"
#include "components/Frame3D.h"

#include <QPainter>

namespace auditra {

namespace {
constexpr quint32 DefaultBoxColor = 8388608; // navy: red 0, green 0, blue 128
} // namespace

TEvGauge::TEvGauge(QWidget* parent)
    : QWidget(parent), FBoxColor(ColorFromNumber(DefaultBoxColor)), m_color(ColorFromNumber(clBtnFace, palette()))
{
    QPalette text = palette();
    text.setColor(QPalette::WindowText, Qt::white);
    setPalette(text);
    resize(200, 18);
}

void TEvGauge::Changed(bool fit)
{
    if (fit)
        FitSizeIfAuto();
    update();
}

void TEvGauge::SetAutoSize(bool value)
{
    if (value == FAutoSize)
        return;
    FAutoSize = value;
    if (FAutoSize)
        FitSize();
}

void TEvGauge::SetBevelStyle(TEvGaugeBevel value)
{
    if (m_model.SetBevelStyle(value))
        Changed(true);
}

void TEvGauge::SetBorderStyle(TBorderStyle value)
{
    if (m_model.SetBorderStyle(value))
        Changed(true);
}

void TEvGauge::SetGaugeStyle(TEvGaugeStyle value)
{
    if (m_model.SetGaugeStyle(value))
        Changed(true);
}

void TEvGauge::SetMargin(int value)
{
    if (m_model.SetMargin(value))
        Changed(true);
}

void TEvGauge::SetBoxSpace(int value)
{
    if (m_model.SetBoxSpace(value))
        Changed(true);
}

void TEvGauge::SetBoxNumber(int value)
{
    if (!m_model.SetBoxNumber(value))
        return;
    if (FAutoSize)
        FitSize();
    else
        m_model.FillWidthWithBoxes(width());
    update();
}

void TEvGauge::SetBoxColor(const QColor& value)
{
    if (value == FBoxColor)
        return;
    FBoxColor = value;
    update();
}

void TEvGauge::SetColor(const QColor& value)
{
    if (value == m_color)
        return;
    m_color = value;
    update();
}

void TEvGauge::SetShowPercent(bool value)
{
    if (value == FShowPercent)
        return;
    FShowPercent = value;
    update();
}

void TEvGauge::SetImage(const QImage& value)
{
    FImage = value;
    Changed(true);
}

void TEvGauge::SetMinValue(int value)
{
    if (m_model.SetMinValue(value))
        Changed(false);
}

void TEvGauge::SetMaxValue(int value)
{
    if (m_model.SetMaxValue(value))
        Changed(false);
}

void TEvGauge::SetProgress(int value)
{
    if (m_model.SetProgress(value))
        repaint(ContentRect());
}

void TEvGauge::Add(int Value)
{
    if (m_model.Add(Value))
        repaint(ContentRect());
}

void TEvGauge::Initialize(int Min, int Max)
{
    m_model.Initialize(Min, Max);
    repaint();
}

QRect TEvGauge::ContentRect() const
{
    const int inset = m_model.Inset();
    return rect().adjusted(inset, inset, -inset, -inset);
}

void TEvGauge::FitSize()
{
    const QSize fitted = m_model.FitSize(size(), FImage.size());
    if (fitted != size())
        resize(fitted);
}

void TEvGauge::FitSizeIfAuto()
{
    if (FAutoSize)
        FitSize();
}

void TEvGauge::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FitSizeIfAuto();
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
        const QColor frame = ColorFromNumber(clWindowFrame, colours);
        DrawFrame3D(painter, area, frame, frame);
    }
    const QColor shadow = ColorFromNumber(clBtnShadow, colours);
    const QColor highlight = ColorFromNumber(clBtnHighlight, colours);
    if (m_model.BevelStyle() == TEvGaugeBevel::bvLowered)
        DrawFrame3D(painter, area, shadow, highlight);
    else if (m_model.BevelStyle() == TEvGaugeBevel::bvRaised)
        DrawFrame3D(painter, area, highlight, shadow);
}

void TEvGauge::DrawProgress(QPainter& painter) const
{
    const QRect content = ContentRect();
    if (content.isEmpty())
        return;
    const int width = content.width();
    const int height = content.height();
    painter.save();
    painter.translate(content.topLeft());
    painter.setClipRect(0, 0, width, height);
    painter.fillRect(0, 0, width, height, m_color);
    switch (m_model.GaugeStyle()) {
    case TEvGaugeStyle::gsBoxes:
        for (const QRect& box : m_model.FilledBoxes(size()))
            painter.fillRect(box, FBoxColor);
        break;
    case TEvGaugeStyle::gsBar:
        painter.fillRect(0, 0, m_model.FilledWidth(width), height, FBoxColor);
        break;
    case TEvGaugeStyle::gsImage: {
        const int shown = m_model.FilledWidth(FImage.width());
        if (shown > 0)
            painter.drawImage(QRect(0, 0, m_model.FilledWidth(width), height), FImage,
                              QRect(0, 0, shown, FImage.height()));
        break;
    }
    }
    if (FShowPercent) {
        const QString percent = m_model.PercentText();
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::WindowText));
        const QFontMetrics metrics = painter.fontMetrics();
        const int x = (width - metrics.horizontalAdvance(percent)) / 2;
        const int y = (height - metrics.height()) / 2;
        painter.drawText(x, y + metrics.ascent(), percent);
    }
    painter.restore();
}

} // namespace auditra
