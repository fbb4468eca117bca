#pragma once
// The arithmetic of the progress gauge, apart from its painting: which property values it
// accepts, how the progress is clamped, the size of the boxes, how much is filled and the size
// the control fits itself to.
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

namespace auditra {

enum class TEvGaugeBevel { bvLowered, bvNone, bvRaised };
enum class TEvGaugeStyle { gsBoxes, gsBar, gsImage };
enum class TBorderStyle { bsNone, bsSingle };

// Every setter returns true when it stored a new value, and false when it ignored the write
// (same value as before, or outside the accepted range).
class GaugeModel {
public:
    TEvGaugeBevel BevelStyle() const { return FBevelStyle; }
    bool setBevelStyle(TEvGaugeBevel value);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    bool setBorderStyle(TBorderStyle value);
    TEvGaugeStyle GaugeStyle() const { return FGaugeStyle; }
    bool setGaugeStyle(TEvGaugeStyle value);
    // 2 to 100.
    int BoxNumber() const { return FBoxNumber; }
    bool setBoxNumber(int value);
    // Gap between boxes, 1 to 10 pixels.
    int BoxSpace() const { return FBoxSpace; }
    bool setBoxSpace(int value);
    // Blank pixels between the bevel and the content, 0 to 9.
    int Margin() const { return FMargin; }
    bool setMargin(int value);
    // The maximum is always above the minimum, so Fraction never divides by zero. Changing
    // either leaves the progress where it is.
    int MinValue() const { return FMinValue; }
    bool setMinValue(int value);
    int MaxValue() const { return FMaxValue; }
    bool setMaxValue(int value);
    // Clamped to MinValue..MaxValue; true when the clamped value differs from the current one.
    int Progress() const { return FProgress; }
    bool setProgress(int value);
    bool Add(int value);
    // Minimum first, so a minimum not below the old maximum is refused; then progress 0.
    void Initialize(int min, int max);

    // Pixels between the control's edge and its content on every side.
    int Inset() const;
    // Width of one box for a control of that client width; an 8-bit quantity that wraps, and 0
    // when the client width leaves no room.
    int BoxWidth(int clientWidth) const;
    float Fraction() const;
    int filledBoxCount() const;
    // The filled boxes, in content coordinates, for a control of that client size.
    QList<QRect> filledBoxes(QSize clientSize) const;
    // The filled part of a bar or picture that is width pixels wide.
    int filledWidth(int width) const;
    // "50%".
    QString percentText() const;

    // The client size the control takes when it fits itself to its boxes or its picture.
    QSize FitSize(QSize clientSize, QSize imageSize) const;
    // The box count that fills a control of that width with boxes of the current count's width,
    // kept within 2 to 100.
    void fillWidthWithBoxes(int controlWidth);

private:
    TEvGaugeBevel FBevelStyle = TEvGaugeBevel::bvLowered;
    TBorderStyle FBorderStyle = TBorderStyle::bsNone;
    TEvGaugeStyle FGaugeStyle = TEvGaugeStyle::gsBoxes;
    int FBoxNumber = 20;
    int FBoxSpace = 1;
    int FMargin = 1;
    int FMinValue = 0;
    int FMaxValue = 100;
    int FProgress = 20;
};

} // namespace auditra
