#pragma once
// The suite's colour numbers: the low byte is red, the next green, the next blue; a number with
// the high byte set names a system colour, taken here from the widget palette.
#include <QColor>
#include <QPalette>

namespace auditra {

inline constexpr quint32 clActiveCaption = 0xFF000002;
inline constexpr quint32 clInactiveCaption = 0xFF000003;
inline constexpr quint32 clWindow = 0xFF000005;
inline constexpr quint32 clWindowFrame = 0xFF000006;
inline constexpr quint32 clWindowText = 0xFF000008;
inline constexpr quint32 clCaptionText = 0xFF000009;
inline constexpr quint32 clBtnFace = 0xFF00000F;
inline constexpr quint32 clBtnShadow = 0xFF000010;
inline constexpr quint32 clGrayText = 0xFF000011;
inline constexpr quint32 clInactiveCaptionText = 0xFF000013;
inline constexpr quint32 clBtnHighlight = 0xFF000014;

QColor colorFromNumber(quint32 number, const QPalette& palette = QPalette());

} // namespace auditra
