#pragma once
// Where the log grid puts its pictures in a cell: the check picture and the sort marker, both
// 16 pixels wide. Pure arithmetic, so that the rounding rules are tested on their own.
#include <Qt>

#include <optional>

namespace auditra::gridgeometry {

constexpr int kPictureSize = 16;

// Centred in the column: round(width / 2 - 8), halves going to the even neighbour.
int checkPictureLeft(int cellLeft, int columnWidth);

// A sort column grows by one picture width while its caption leaves no room for the marker.
bool titleNeedsWidening(int captionWidth, int columnWidth);

// After the caption of a left-aligned title, before the caption of a right-aligned one; a centred
// title gets no marker.
std::optional<int> sortMarkerLeft(int cellLeft, int columnWidth, int captionWidth, Qt::Alignment alignment);

} // namespace auditra::gridgeometry
