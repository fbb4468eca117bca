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
    void SetAutoSize(bool value);
    TEvGaugeBevel BevelStyle() const { return m_model.BevelStyle(); }
    void SetBevelStyle(TEvGaugeBevel value);
    TBorderStyle BorderStyle() const { return m_model.BorderStyle(); }
    void SetBorderStyle(TBorderStyle value);
    TEvGaugeStyle GaugeStyle() const { return m_model.GaugeStyle(); }
    void SetGaugeStyle(TEvGaugeStyle value);
    QColor BoxColor() const { return FBoxColor; }
    void SetBoxColor(const QColor& value);
    // The background of the content.
    QColor Color() const { return m_color; }
    void SetColor(const QColor& value);
    int BoxNumber() const { return m_model.BoxNumber(); }
    void SetBoxNumber(int value);
    int BoxSpace() const { return m_model.BoxSpace(); }
    void SetBoxSpace(int value);
    int Margin() const { return m_model.Margin(); }
    void SetMargin(int value);
    QImage Image() const { return FImage; }
    void SetImage(const QImage& value);
    int MinValue() const { return m_model.MinValue(); }
    void SetMinValue(int value);
    int MaxValue() const { return m_model.MaxValue(); }
    void SetMaxValue(int value);
    int Progress() const { return m_model.Progress(); }
    void SetProgress(int value);
    bool ShowPercent() const { return FShowPercent; }
    void SetShowPercent(bool value);
    const GaugeModel& Model() const { return m_model; }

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
    void FitSizeIfAuto();
    void Changed(bool fit);
    QRect ContentRect() const;

    GaugeModel m_model;
    bool FAutoSize = true;
    QColor FBoxColor;
    QColor m_color;
    QImage FImage;
    bool FShowPercent = false;
};

} // namespace auditra
