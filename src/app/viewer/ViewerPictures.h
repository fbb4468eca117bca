#pragma once
// The main window's pictures, drawn as vector shapes so that the program ships no image files.
#include <QPixmap>

namespace auditra {

// 800 x 71, on black: the banner at the left of the window's top.
QPixmap bannerPicture();
// 24 x 24, on black: the banner's close button.
QPixmap closeBannerGlyph();

// 24 x 24 glyphs of the filter panel's buttons.
enum class FilterButton { Search, NewSearch, Print, ExportXml };
QPixmap buttonGlyph(FilterButton button);

} // namespace auditra
