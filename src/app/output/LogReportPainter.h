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

    // Paints on a painter whose coordinates are page units from the paper's top-left corner.
    void paint(QPainter& painter, const ReportPage& page, int pageNumber, int pageCount) const;

    // Scales a painter on that device to page units, the paper's top-left corner at the origin.
    static void usePageUnits(QPainter& painter, const QPaintDevice& device);

    // The page header's texts, and where its detail bands begin (page units): a content filter
    // too long for its label wraps onto further lines, and the header grows with them.
    QList<ReportText> headerTexts(int pageNumber, int pageCount) const;
    double detailTop() const;

private:
    void paintHeader(QPainter& painter, int pageNumber, int pageCount) const;
    double headerGrowth() const; // millimetres
    void paintFooter(QPainter& painter) const;
    void paintTexts(QPainter& painter, const QList<ReportText>& texts) const;
    void paintLines(QPainter& painter, const QList<QLineF>& lines) const;

    LogReportHeader m_header;
    ReportFonts m_fonts;
    QStringList m_conteudo; // the content filter's lines
};

} // namespace auditra
