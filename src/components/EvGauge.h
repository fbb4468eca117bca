#pragma once
// A progress gauge: a value between a minimum and a maximum shown as a row of boxes, a solid
// bar or a revealed picture, optionally with a percentage, inside an optional frame and bevel.
#include "components/GaugeModel.h"

#include <QColor>
#include <QImage>
#include <QWidget>

namespace auditra {

class TEvGauge : public QWidget {
    Q_OBJECT
public:
    explicit TEvGauge(QWidget* parent = nullptr);

    // Fit the control's size to the boxes or the picture.
    bool AutoSize() const { return FAutoSize; }
    void setAutoSize(bool value);
    TEvGaugeBevel BevelStyle() const { return m_model.BevelStyle(); }
    void setBevelStyle(TEvGaugeBevel value);
    TBorderStyle BorderStyle() const { return m_model.BorderStyle(); }
    void setBorderStyle(TBorderStyle value);
    TEvGaugeStyle GaugeStyle() const { return m_model.GaugeStyle(); }
    void setGaugeStyle(TEvGaugeStyle value);
    QColor BoxColor() const { return FBoxColor; }
    void setBoxColor(const QColor& value);
    // The background of the content.
    QColor Color() const { return m_color; }
    void setColor(const QColor& value);
    int BoxNumber() const { return m_model.BoxNumber(); }
    void setBoxNumber(int value);
    int BoxSpace() const { return m_model.BoxSpace(); }
    void setBoxSpace(int value);
    int Margin() const { return m_model.Margin(); }
    void setMargin(int value);
    QImage Image() const { return FImage; }
    void setImage(const QImage& value);
    int MinValue() const { return m_model.MinValue(); }
    void setMinValue(int value);
    int MaxValue() const { return m_model.MaxValue(); }
    void setMaxValue(int value);
    int Progress() const { return m_model.Progress(); }
    void setProgress(int value);
    bool ShowPercent() const { return FShowPercent; }
    void setShowPercent(bool value);
    const GaugeModel& model() const { return m_model; }

    // Progress + Value, clamped, painted at once.
    void Add(int Value);
    // MinValue := Min, MaxValue := Max, Progress := 0, painted at once.
    void Initialize(int Min, int Max);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void DrawBorders(QPainter& painter) const;
    void DrawProgress(QPainter& painter) const;
    void FitSize();
    void fitSizeIfAuto();
    void refresh(bool fit);
    QRect contentRect() const;

    GaugeModel m_model;
    bool FAutoSize = true;
    QColor FBoxColor;
    QColor m_color;
    QImage FImage;
    bool FShowPercent = false;
};

} // namespace auditra
