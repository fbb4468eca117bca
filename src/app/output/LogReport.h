#pragma once
// The log report: its records laid out on A4 pages as they come (the first pass, which only
// measures and keeps the pages aside), then painted page by page with "Página N de M" once the
// page count is known (the second pass), to the preview or a printer, or written to a PDF file.
#include "app/output/LogReportLayout.h"
#include "app/output/LogReportPainter.h"
#include "app/output/ReportPageStore.h"

class QPagedPaintDevice;
class QPainter;

namespace auditra {

class LogReport {
public:
    explicit LogReport(const LogReportHeader& header);

    void addRecord(const LogReportRecord& record) { m_layout.addRecord(record); }
    void finish() { m_layout.finish(); }

    int pageCount() const { return m_pages.count(); }
    // Paints a page (from 0) on a painter in page units (LogReportPainter::usePageUnits).
    void paintPage(QPainter& painter, int index);
    // Paints every page on a device whose painter starts at the paper's top-left corner.
    void render(QPagedPaintDevice& device);
    // Paints pages first to last (from 0) only.
    void render(QPagedPaintDevice& device, int first, int last);
    // Writes every page to a PDF file, page by page (ReportPdfWriter); raises Exception when the
    // file cannot be written, and leaves none then.
    void savePdf(const QString& path);

    // The report's title in the preview, the print queue and the PDF's properties.
    static QString documentName() { return QStringLiteral("Relatório de Log"); }
    // The name the preview offers for the PDF file.
    static QString pdfFileName() { return QStringLiteral("Log.pdf"); }

private:
    ReportPageStore m_pages;
    LogReportPainter m_painter; // before the layout, which starts its bands under the header
    LogReportLayout m_layout;
};

} // namespace auditra
