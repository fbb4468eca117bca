/*
 * Holds the gauge's properties in plain fields and derives box sizes, filled parts and the fitted
 * size from them. The setters share store and storeInRange, which report whether a value changed,
 * so a caller can repaint or resize only when needed. The geometry functions build on Inset,
 * BoxWidth and Fraction.
 */
#include "components/GaugeModel.h"

#include <algorithm>
#include <cmath>

namespace auditra {

namespace {
template <typename T>
bool store(T& field, T value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

template <typename T>
bool storeInRange(T& field, T value, T low, T high)
{
    // A value outside low..high is refused before any comparison: setMargin(10) leaves FMargin as
    // it is and returns false.
    return value >= low && value <= high && store(field, value);
}

// Nearest whole number, halves to even.
int roundEven(float value)
{
    // std::nearbyint uses the current rounding mode, which is round-to-nearest-even by default:
    // 2.5 gives 2 and 3.5 gives 4.
    return static_cast<int>(std::nearbyint(value));
}
} // namespace

bool GaugeModel::setBevelStyle(TEvGaugeBevel value)
{
    return store(FBevelStyle, value);
}

bool GaugeModel::setBorderStyle(TBorderStyle value)
{
    return store(FBorderStyle, value);
}

bool GaugeModel::setGaugeStyle(TEvGaugeStyle value)
{
    return store(FGaugeStyle, value);
}

bool GaugeModel::setBoxNumber(int value)
{
    return storeInRange(FBoxNumber, value, 2, 100);
}

bool GaugeModel::setBoxSpace(int value)
{
    return storeInRange(FBoxSpace, value, 1, 10);
}

bool GaugeModel::setMargin(int value)
{
    return storeInRange(FMargin, value, 0, 9);
}

bool GaugeModel::setMinValue(int value)
{
    // The strict comparisons here and in setMaxValue keep the minimum below the maximum.
    return value < FMaxValue && store(FMinValue, value);
}

bool GaugeModel::setMaxValue(int value)
{
    return value > FMinValue && store(FMaxValue, value);
}

bool GaugeModel::setProgress(int value)
{
    // With a range of 0..100, setProgress(150) stores 100, and it returns false if the progress
    // was already 100.
    return store(FProgress, std::clamp(value, FMinValue, FMaxValue));
}

bool GaugeModel::Add(int value)
{
    // Summed in 64 bits so that a large step clamps instead of wrapping around.
    const qint64 sum = std::clamp<qint64>(qint64(FProgress) + value, FMinValue, FMaxValue);
    return setProgress(static_cast<int>(sum));
}

void GaugeModel::Initialize(int min, int max)
{
    setMinValue(min);
    setMaxValue(max);
    // Clamped to the new range, so a minimum of 10 leaves the progress at 10.
    setProgress(0);
}

int GaugeModel::Inset() const
{
    // For example, a lowered bevel, no border and margin 1 give 1 + 0 + 1 = 2.
    return (FBevelStyle != TEvGaugeBevel::bvNone ? 1 : 0) + (FBorderStyle == TBorderStyle::bsSingle ? 1 : 0) + FMargin;
}

int GaugeModel::BoxWidth(int clientWidth) const
{
    const int w = clientWidth - 2 * Inset() - FBoxSpace * (FBoxNumber - 1);
    // Rounds up: 20 boxes, gap 1 and inset 2 in a client 200 pixels wide give w = 200 − 4 − 19 =
    // 177, and 177 / 20 = 8 remainder 17, so the width is 9.
    const int width = w / FBoxNumber + (w % FBoxNumber > 0 ? 1 : 0);
    // A control too narrow for its boxes has boxes of no width; wrapping a negative width to 8
    // bits would make them up to 255 pixels wide and grow an automatically sized gauge to thousands.
    if (width <= 0)
        return 0;
    return static_cast<quint8>(width);
}

float GaugeModel::Fraction() const
{
    // The differences are taken in 64 bits, so extreme ranges cannot overflow before the
    // conversion to float.
    return static_cast<float>(qint64(FProgress) - FMinValue) / static_cast<float>(qint64(FMaxValue) - FMinValue);
}

int GaugeModel::filledBoxCount() const
{
    return roundEven(Fraction() * static_cast<float>(FBoxNumber));
}

QList<QRect> GaugeModel::filledBoxes(QSize clientSize) const
{
    const int width = BoxWidth(clientSize.width());
    const int height = clientSize.height() - 2 * Inset();
    QList<QRect> boxes;
    // The boxes step by their width plus the gap, starting at the left edge of the content.
    for (int i = 0, left = 0; i < filledBoxCount(); ++i, left += width + FBoxSpace)
        boxes << QRect(left, 0, width, height);
    return boxes;
}

int GaugeModel::filledWidth(int width) const
{
    return roundEven(static_cast<float>(width) * Fraction());
}

QString GaugeModel::percentText() const
{
    return QString::number(roundEven(Fraction() * 100.0F)) + u'%';
}

QSize GaugeModel::FitSize(QSize clientSize, QSize imageSize) const
{
    const int border = 2 * Inset();
    if (FGaugeStyle == TEvGaugeStyle::gsBoxes) {
        const int width = BoxWidth(clientSize.width()) * FBoxNumber + border + FBoxSpace * (FBoxNumber - 1);
        return {width, clientSize.height()};
    }
    if (FGaugeStyle == TEvGaugeStyle::gsImage && !imageSize.isEmpty())
        return imageSize + QSize(border, border);
    return clientSize;
}

void GaugeModel::fillWidthWithBoxes(int controlWidth)
{
    const float x = static_cast<float>(controlWidth - 2 * Inset())
        / static_cast<float>(BoxWidth(controlWidth) + FBoxSpace);
    // Any fraction rounds the count up: room for 2.3 boxes gives 3.
    const int count = static_cast<int>(x) + (x != std::trunc(x) ? 1 : 0);
    // Kept within the property's range: a control narrower than its insets would give fewer than two.
    FBoxNumber = std::clamp(count, 2, 100);
}

} // namespace auditra
