#include "app/output/LogReport.h"

#include "core/Exceptions.h"

#include <QDir>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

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
}

void LogReport::render(QPagedPaintDevice& device)
{
    render(device, kPrintFailure, 0, pageCount() - 1);
}

void LogReport::render(QPagedPaintDevice& device, int first, int last)
{
    render(device, kPrintFailure, first, last);
}

void LogReport::render(QPagedPaintDevice& device, const QString& failure, int first, int last)
{
    QPainter painter;
    if (!painter.begin(&device))
        throw Exception(failure);
    LogReportPainter::usePageUnits(painter, device);
    for (int i = first; i <= last; ++i) {
        if (i > first)
            device.newPage();
        paintPage(painter, i);
    }
}

void LogReport::savePdf(const QString& path)
{
    QPdfWriter writer(path);
    writer.setTitle(documentName());
    writer.setCreator(QStringLiteral("Auditra"));
    writer.setResolution(1200);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    render(writer, QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(QDir::toNativeSeparators(path)), 0,
           pageCount() - 1);
}

} // namespace auditra
