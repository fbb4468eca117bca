#include "components/ColorNumber.h"

#include <array>

namespace auditra {

namespace {
struct SystemColour {
    quint32 number;
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// The palette has no title-bar colours: an active title takes the selection colours, as the
// active state does everywhere else in Qt, and an inactive one the shaded button colours.
constexpr auto kSystemColours = std::to_array<SystemColour>({
    {clActiveCaption, QPalette::Active, QPalette::Highlight},
    {clCaptionText, QPalette::Active, QPalette::HighlightedText},
    {clInactiveCaption, QPalette::Active, QPalette::Dark},
    {clInactiveCaptionText, QPalette::Active, QPalette::Light},
    {clWindow, QPalette::Active, QPalette::Base},
    {clWindowText, QPalette::Active, QPalette::Text},
    {clWindowFrame, QPalette::Active, QPalette::Shadow},
    {clBtnFace, QPalette::Active, QPalette::Button},
    {clBtnShadow, QPalette::Active, QPalette::Dark},
    {clBtnHighlight, QPalette::Active, QPalette::Light},
    {clGrayText, QPalette::Disabled, QPalette::Text},
});
} // namespace

QColor colorFromNumber(quint32 number, const QPalette& palette)
{
    if ((number & 0xFF000000U) == 0)
        return {int(number & 0xFF), int((number >> 8) & 0xFF), int((number >> 16) & 0xFF)};
    for (const SystemColour& colour : kSystemColours) {
        if (colour.number == number)
            return palette.color(colour.group, colour.role);
    }
    // A system colour the palette has no counterpart for shows as the window background.
    return palette.color(QPalette::Active, QPalette::Window);
}

} // namespace auditra
