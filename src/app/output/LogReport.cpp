#include "app/output/LogReport.h"

#include "app/output/ReportPdfWriter.h"
#include "core/Exceptions.h"

#include <QPagedPaintDevice>
#include <QPainter>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace auditra {

LogReport::LogReport(const LogReportHeader& header)
    : m_painter(header), m_layout([this](const ReportPage& page) { m_pages.append(page); }, m_painter.detailTop())
{
}

void LogReport::paintPage(QPainter& painter, int index)
{
    m_painter.paint(painter, m_pages.page(index), index + 1, pageCount());
}

namespace {
const QString kPrintFailure = QStringLiteral("Não foi possível iniciar a impressão do relatório.");

// The print engines build each page's content (a few MiB for a page of logs: every glyph is
// placed on its own) in buffers that grow, are compressed and freed, page after page. With the C
// library's default thresholds each such buffer is mapped and unmapped, or the heap trimmed, every
// time, and faulting the pages in again cost as much as the painting itself. While the pages are
// painted the heap keeps what it was given; afterwards the defaults return and the heap is trimmed,
// so the report's memory stays that of one page.
class PagesKeepTheHeap {
public:
    PagesKeepTheHeap()
    {
#ifdef __GLIBC__
        mallopt(M_MMAP_THRESHOLD, kKept);
        mallopt(M_TRIM_THRESHOLD, kKept);
#endif
    }
    ~PagesKeepTheHeap()
    {
#ifdef __GLIBC__
        mallopt(M_MMAP_THRESHOLD, kDefault);
        mallopt(M_TRIM_THRESHOLD, kDefault);
        malloc_trim(0);
#endif
    }
    PagesKeepTheHeap(const PagesKeepTheHeap&) = delete;
    PagesKeepTheHeap& operator=(const PagesKeepTheHeap&) = delete;

private:
    static constexpr int kKept = 64 * 1024 * 1024;
    static constexpr int kDefault = 128 * 1024; // the C library's starting values
};

} // namespace

void LogReport::render(QPagedPaintDevice& device)
{
    render(device, 0, pageCount() - 1);
}

void LogReport::render(QPagedPaintDevice& device, int first, int last)
{
    const PagesKeepTheHeap heap;
    QPainter painter;
    if (!painter.begin(&device))
        throw Exception(kPrintFailure);
    LogReportPainter::usePageUnits(painter, device);
    for (int i = first; i <= last; ++i) {
        if (i > first)
            device.newPage();
        paintPage(painter, i);
    }
}

void LogReport::savePdf(const QString& path)
{
    ReportPdfWriter writer(path, documentName());
    const int count = pageCount();
    for (int i = 0; i < count; ++i)
        writer.addPage(m_painter.wholePage(m_pages.page(i), i + 1, count));
    writer.finish();
}

} // namespace auditra
