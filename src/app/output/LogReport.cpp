#include "app/output/LogReport.h"

#include "core/Exceptions.h"

#include <QDir>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

namespace auditra {

LogReport::LogReport(const LogReportHeader& header)
    : m_layout([this](const ReportPage& page) { m_pages.append(page); }), m_painter(header)
{
}

void LogReport::paintPage(QPainter& painter, int index)
{
    m_painter.paint(painter, m_pages.page(index), index + 1, pageCount());
}

void LogReport::render(QPagedPaintDevice& device)
{
    render(device, QStringLiteral("Não foi possível iniciar a impressão do relatório."));
}

void LogReport::render(QPagedPaintDevice& device, const QString& failure)
{
    QPainter painter;
    if (!painter.begin(&device))
        throw Exception(failure);
    LogReportPainter::usePageUnits(painter, device);
    for (int i = 0; i < pageCount(); ++i) {
        if (i > 0)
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
    render(writer, QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(QDir::toNativeSeparators(path)));
}

} // namespace auditra
