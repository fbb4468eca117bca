#include "app/output/ReportPage.h"

#include <QDataStream>

namespace auditra {
namespace {

QFont makeFont(ReportFontFace face)
{
    const auto [points, bold] = face;
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(int(points * kUnitsPerPoint));
    font.setBold(bold);
    // Unhinted metrics scale linearly, so line breaks do not depend on the output's resolution.
    font.setHintingPreference(QFont::PreferNoHinting);
    // Any letter spacing turns ligatures off (1/64 unit is the least that counts): the PDF's text
    // then holds the log's own characters, "fi" and not its ligature, for searching and copying.
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.0 / 64);
    return font;
}

QString cutToWidth(const QString& text, const QFontMetricsF& metrics, qreal width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    qsizetype low = 0;
    qsizetype high = text.size();
    while (low < high) { // the longest prefix that fits
        const qsizetype mid = (low + high + 1) / 2;
        if (metrics.horizontalAdvance(text.left(mid)) <= width)
            low = mid;
        else
            high = mid - 1;
    }
    return text.left(low);
}

} // namespace

ReportFonts::ReportFonts()
    : m_fonts{makeFont(fontFace(ReportFont::Bold12)), makeFont(fontFace(ReportFont::Bold10)),
              makeFont(fontFace(ReportFont::Regular10)), makeFont(fontFace(ReportFont::Regular8))}
{
    for (const QFont& f : m_fonts)
        m_metrics.append(QFontMetricsF(f));
}

ReportText boxText(const ReportFonts& fonts, QPointF origin, const ReportBox& box, ReportFont font, const QString& text,
                   TextFit fit)
{
    const QFontMetricsF& metrics = fonts.metrics(font);
    QPointF baseline(origin.x() + mm(box.left), origin.y() + mm(box.top) + metrics.ascent());
    if (fit == TextFit::GrowLeft)
        baseline.rx() += mm(box.width) - metrics.horizontalAdvance(text);
    return {baseline, font, fit == TextFit::Clip ? cutToWidth(text, metrics, mm(box.width)) : text};
}

QDataStream& operator<<(QDataStream& out, const ReportPage& page)
{
    out << quint32(page.texts.size());
    for (const ReportText& t : page.texts)
        out << t.baseline << quint8(t.font) << t.text;
    return out << page.lines;
}

QDataStream& operator>>(QDataStream& in, ReportPage& page)
{
    quint32 count = 0;
    in >> count;
    page.texts.resize(count);
    for (ReportText& t : page.texts) {
        quint8 font = 0;
        in >> t.baseline >> font >> t.text;
        t.font = ReportFont(font);
    }
    return in >> page.lines;
}

} // namespace auditra
