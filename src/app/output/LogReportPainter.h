#pragma once
// Paints pages of the log report: the page header with the filters and "Página N de M", the
// page's detail bands, and the footer with the printing date and time.
#include "app/output/LogReportHeader.h"
#include "app/output/ReportPage.h"

class QPainter;
class QPaintDevice;

namespace auditra {

class LogReportPainter {
public:
    explicit LogReportPainter(LogReportHeader header);

    // The whole page: its header, the body's detail bands and its footer, in page units. The
    // preview and the printer paint it with QPainter, the PDF writer writes it out.
    ReportPage wholePage(const ReportPage& body, int pageNumber, int pageCount) const;

    // Paints the whole page on a painter whose coordinates are page units from the paper's
    // top-left corner.
    void paint(QPainter& painter, const ReportPage& body, int pageNumber, int pageCount) const;

    // Scales a painter on that device to page units, the paper's top-left corner at the origin.
    static void usePageUnits(QPainter& painter, const QPaintDevice& device);

    // The page header's texts, and where its detail bands begin (page units): a content filter
    // too long for its label wraps onto further lines, and the header grows with them.
    QList<ReportText> headerTexts(int pageNumber, int pageCount) const;
    double detailTop() const;

private:
    double headerGrowth() const; // millimetres

    LogReportHeader m_header;
    ReportFonts m_fonts;
    QString m_printedAt;
    QStringList m_contentLines; // the content filter's lines
};

} // namespace auditra
