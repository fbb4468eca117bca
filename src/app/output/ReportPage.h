#pragma once
// One laid-out page of the log report: the texts and lines of its detail bands in page units. The
// page header and footer are the same on every page but for the page number, so the painter adds
// them; a page costs only its own records.
#include <QFont>
#include <QFontMetricsF>
#include <QLineF>
#include <QList>
#include <QPointF>
#include <QString>

class QDataStream;

namespace auditra {

// Page units: tenths of a point (720 to the inch). Fonts are sized in them too, so a layout
// measured once draws the same on the screen, the printer and the PDF, whatever their resolution;
// at these sizes the font engine still caches its glyphs.
inline constexpr double kUnitsPerInch = 720.0;
inline constexpr double kUnitsPerPoint = kUnitsPerInch / 72.0;
inline constexpr double kUnitsPerMm = kUnitsPerInch / 25.4;
constexpr double mm(double millimetres)
{
    return millimetres * kUnitsPerMm;
}

// All texts are black Arial.
enum class ReportFont : quint8 { Bold12, Bold10, Regular10, Regular8 };
struct ReportFontFace {
    double points;
    bool bold;
};
constexpr ReportFontFace fontFace(ReportFont f)
{
    switch (f) {
    case ReportFont::Bold12:
        return {12, true};
    case ReportFont::Bold10:
        return {10, true};
    case ReportFont::Regular10:
        return {10, false};
    case ReportFont::Regular8:
        break;
    }
    return {8, false};
}

// The report's fonts with their metrics, made once per layout or painting.
class ReportFonts {
public:
    ReportFonts();
    const QFont& font(ReportFont f) const { return m_fonts[int(f)]; }
    const QFontMetricsF& metrics(ReportFont f) const { return m_metrics[int(f)]; }

private:
    QList<QFont> m_fonts;
    QList<QFontMetricsF> m_metrics;
};

// A box of the band designs: left edge, top edge, width and height in millimetres from the band's
// top-left corner.
struct ReportBox {
    double left;
    double top;
    double width;
    double height;
};

struct ReportText {
    QPointF baseline; // left end of the baseline, page units
    ReportFont font = ReportFont::Regular10;
    QString text;
    bool operator==(const ReportText&) const = default;
};

// A single-line text at the top of its box in a band whose top-left corner is at origin: cut to
// the box's width (whole characters), as wide as the text, or as wide as the text but ending at
// the box's right edge.
enum class TextFit { Clip, Grow, GrowLeft };
ReportText boxText(const ReportFonts& fonts, QPointF origin, const ReportBox& box, ReportFont font, const QString& text,
                   TextFit fit);

struct ReportPage {
    QList<ReportText> texts;
    QList<QLineF> lines;
    bool isEmpty() const { return texts.isEmpty() && lines.isEmpty(); }
    bool operator==(const ReportPage&) const = default;
};

QDataStream& operator<<(QDataStream& out, const ReportPage& page);
QDataStream& operator>>(QDataStream& in, ReportPage& page);

} // namespace auditra
