#pragma once
// The bands of the log report: an A4 portrait page with margins of 6.35 mm, a page header, one
// detail band per record and a page footer, at the positions of the report's design.
#include "app/output/ReportPage.h"

namespace auditra::reportbands {

inline constexpr double kPageWidth = 210.0;
inline constexpr double kPageHeight = 297.0;
inline constexpr double kMargin = 6.35;

inline constexpr double kHeaderHeight = 44.979;
inline constexpr double kFooterHeight = 13.229;
inline constexpr double kDetailTop = kMargin + kHeaderHeight;
inline constexpr double kFooterTop = kPageHeight - kMargin - kFooterHeight;

// Every rule runs from 9.525 mm for 177.536 mm, 0.75 point thick.
inline constexpr double kRuleLeft = 9.525;
inline constexpr double kRuleWidth = 177.536;
inline constexpr double kRulePoints = 0.75;

// Detail band: 16.404 mm at design, growing with its log memo.
inline constexpr double kDetailHeight = 16.404;
inline constexpr double kDetailRuleTop = 0.265;
inline constexpr ReportBox kDate{10.319, 0.794, 21.696, 3.969};
inline constexpr ReportBox kTime{33.073, 0.794, 17.198, 3.969};
inline constexpr ReportBox kAction{53.181, 0.794, 27.781, 3.969};
inline constexpr ReportBox kTable{82.550, 0.794, 85.725, 3.969};
inline constexpr ReportBox kDb{169.598, 0.792, 6.879, 3.969};
inline constexpr ReportBox kCpf{10.319, 4.495, 39.952, 3.969};
inline constexpr ReportBox kUser{53.181, 4.498, 132.027, 3.969};
inline constexpr ReportBox kLog{10.319, 8.996, 174.890, 7.408}; // its height is the least one

} // namespace auditra::reportbands
