#include "components/GridGeometry.h"

#include <cmath>

namespace auditra::gridgeometry {

int checkPictureLeft(int cellLeft, int columnWidth)
{
    constexpr int halfPicture = kPictureSize / 2; // whole pixels
    // The default floating-point rounding mode rounds halves to even, as the placement requires.
    return cellLeft + int(std::nearbyint(columnWidth / 2.0 - halfPicture));
}

bool titleNeedsWidening(int captionWidth, int columnWidth)
{
    return captionWidth >= columnWidth - kPictureSize;
}

std::optional<int> sortMarkerLeft(int cellLeft, int columnWidth, int captionWidth, Qt::Alignment alignment)
{
    if (alignment & Qt::AlignRight)
        return cellLeft + columnWidth - captionWidth - kPictureSize;
    if (alignment & Qt::AlignHCenter)
        return std::nullopt;
    return cellLeft + captionWidth + 5;
}

} // namespace auditra::gridgeometry
