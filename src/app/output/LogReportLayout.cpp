/*
 * Lays the report's records out as lines and texts on the current page, in device units converted
 * from millimetres by mm, and hands each page to the sink when the next band or memo line does not
 * fit above the footer. Each record puts a rule and seven clipped fields at its band top, then its
 * log wrapped into memo lines that may continue on following pages; finish hands over the last
 * page.
 */
#include "app/output/LogReportLayout.h"

#include "app/output/LogReportBands.h"
#include "app/output/MemoLines.h"

#include <array>
#include <cmath>

namespace auditra {

using namespace reportbands;

// The 8-point regular line spacing is the step of every memo line and the unit of
// memoLinesFitting.
LogReportLayout::LogReportLayout(PageSink sink, double detailTop)
    : m_sink(std::move(sink)),
      m_lineHeight(m_fonts.metrics(ReportFont::Regular8).lineSpacing()),
      m_detailTop(detailTop),
      m_y(detailTop)
{
}

// Counts whole lines only: with 30 units left and a line height of 4, the floor gives 7, and
// negative room gives a negative count.
int LogReportLayout::memoLinesFitting(double top) const
{
    return int(std::floor((mm(kFooterTop) - top) / m_lineHeight));
}

void LogReportLayout::addRecord(const LogReportRecord& record)
{
    const QStringList lines = memoLines(record.log, m_fonts.font(ReportFont::Regular8), mm(kLog.width));
    const qsizetype count = lines.size();
    const double memoHeight = qMax(mm(kLog.height), double(count) * m_lineHeight);
    const bool fitsWhole = m_y + mm(kLog.top) + memoHeight <= mm(kFooterTop);
    const int fitting = memoLinesFitting(m_y + mm(kLog.top));
    // A band that does not fit whole starts here only when part of its memo does and the rest
    // can follow; otherwise it moves to the next page (unless that is where it already is).
    if (!fitsWhole && !(fitting >= 1 && fitting < count) && !m_page.isEmpty())
        newPage();

    const double bandTop = m_y;
    addFixedPart(record);
    double lineTop = bandTop + mm(kLog.top);
    const double ascent = m_fonts.metrics(ReportFont::Regular8).ascent();
    bool continued = false;
    for (qsizetype i = 0; i < count; ++i) {
        // A line that would cross the footer goes to a new page, and the rest of the memo starts
        // at the detail top without repeating the fixed part.
        if (lineTop + m_lineHeight > mm(kFooterTop)) {
            newPage();
            lineTop = m_y;
            continued = true;
        }
        m_page.texts.append({QPointF(mm(kMargin + kLog.left), lineTop + ascent), ReportFont::Regular8, lines[i]});
        lineTop += m_lineHeight;
    }
    // A continued memo ends its band at its last line; otherwise the band takes at least the
    // design memo height, so a one-line log still fills kLog's height.
    m_y = continued ? lineTop : bandTop + mm(kLog.top) + memoHeight;
}

void LogReportLayout::addFixedPart(const LogReportRecord& r)
{
    const QPointF origin(mm(kMargin), m_y);
    const double rule = m_y + mm(kDetailRuleTop);
    m_page.lines.append(QLineF(mm(kMargin + kRuleLeft), rule, mm(kMargin + kRuleLeft + kRuleWidth), rule));
    struct Field {
        const ReportBox& box;
        const QString& text;
    };
    const auto fields = std::to_array<Field>({{kDate, r.date},
                                              {kTime, r.time},
                                              {kAction, r.action},
                                              {kTable, r.table},
                                              {kDb, r.db},
                                              {kCpf, r.cpf},
                                              {kUser, r.user}});
    for (const auto& f : fields)
        m_page.texts.append(boxText(m_fonts, origin, f.box, ReportFont::Regular10, f.text, TextFit::Clip));
}

void LogReportLayout::newPage()
{
    m_sink(m_page);
    m_page = {};
    m_y = m_detailTop;
}

void LogReportLayout::finish()
{
    // An empty last page is not handed over, so a report with no records has no pages.
    if (!m_page.isEmpty())
        m_sink(m_page);
    m_page = {};
    m_y = m_detailTop;
}

} // namespace auditra
