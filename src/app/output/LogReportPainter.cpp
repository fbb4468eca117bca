#include "app/output/LogReportPainter.h"

#include "app/output/LogReportBands.h"

#include <QPaintDevice>
#include <QPainter>

namespace auditra {

using namespace reportbands;

namespace {

QLineF rule(double bandTop, double top)
{
    const double y = mm(bandTop + top);
    return {mm(kMargin + kRuleLeft), y, mm(kMargin + kRuleLeft + kRuleWidth), y};
}

} // namespace

LogReportPainter::LogReportPainter(LogReportHeader header) : m_header(std::move(header)) {}

void LogReportPainter::usePageUnits(QPainter& painter, const QPaintDevice& device)
{
    painter.scale(device.logicalDpiX() / kUnitsPerInch, device.logicalDpiY() / kUnitsPerInch);
}

void LogReportPainter::paint(QPainter& painter, const ReportPage& page, int pageNumber, int pageCount) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paintHeader(painter, pageNumber, pageCount);
    paintTexts(painter, page.texts);
    paintLines(painter, page.lines);
    paintFooter(painter);
    painter.restore();
}

void LogReportPainter::paintHeader(QPainter& painter, int pageNumber, int pageCount) const
{
    const QPointF origin(mm(kMargin), mm(kMargin));
    const struct {
        ReportBox box;
        ReportFont font;
        QString text;
    } labels[] = {
        {{10.319, 3.969, 50.800, 5.027}, ReportFont::Bold12, QStringLiteral("Quintara S/C Ltda Software")},
        {{10.319, 13.494, 50.800, 3.969}, ReportFont::Bold10, QStringLiteral("Auditra - Visualizador de Log")},
        {{164.571, 13.494, 21.696, 3.969}, ReportFont::Regular10,
         QStringLiteral("Página %1 de %2").arg(pageNumber).arg(pageCount)},
        {{10.319, 18.521, 10.848, 3.969}, ReportFont::Regular10, QStringLiteral("Filtros:")},
        {{24.077, 18.521, 48.154, 3.969}, ReportFont::Regular10, m_header.data},
        {{74.348, 18.521, 45.244, 3.969}, ReportFont::Regular10, m_header.cpf},
        {{121.249, 18.521, 59.002, 3.969}, ReportFont::Regular10, m_header.usuario},
        {{24.077, 23.019, 31.221, 3.969}, ReportFont::Regular10, m_header.hora},
        {{74.353, 23.019, 45.244, 3.969}, ReportFont::Regular10, m_header.acao},
        {{121.179, 23.019, 59.003, 3.969}, ReportFont::Regular10, m_header.tabela},
        // The program filter has its own label at the right of the content filter's row, so
        // that the table filter keeps lblTabela; the content filter is cut short of it.
        {{121.179, 27.517, 59.003, 3.969}, ReportFont::Regular10, m_header.programa},
        {{10.319, 33.338, 7.408, 3.969}, ReportFont::Regular10, QStringLiteral("Data")},
        {{33.073, 33.338, 7.673, 3.969}, ReportFont::Regular10, QStringLiteral("Hora")},
        {{53.181, 33.338, 7.938, 3.969}, ReportFont::Regular10, QStringLiteral("Ação")},
        {{82.550, 33.338, 10.583, 3.969}, ReportFont::Regular10, QStringLiteral("Tabela")},
        {{169.592, 33.338, 6.879, 3.969}, ReportFont::Regular10, QStringLiteral("DB")},
        {{10.319, 37.042, 6.879, 4.233}, ReportFont::Regular10, QStringLiteral("CPF")},
        {{53.181, 37.040, 12.171, 3.969}, ReportFont::Regular10, QStringLiteral("Usuário")},
        {{10.319, 40.750, 5.821, 3.969}, ReportFont::Regular10, QStringLiteral("Log")},
    };
    QList<ReportText> texts;
    for (const auto& l : labels) // labels grow with their text
        texts.append(boxText(m_fonts, origin, l.box, l.font, l.text, TextFit::Grow));
    texts.append(boxText(m_fonts, origin, {24.077, 27.517, 95.250, 3.969}, ReportFont::Regular10,
                         m_header.conteudo, TextFit::Clip));
    paintTexts(painter, texts);
    // The two rules lie along the bottom of their 1.852 mm boxes.
    paintLines(painter, {rule(kMargin, 16.404 + 1.852), rule(kMargin, 30.692 + 1.852)});
}

void LogReportPainter::paintFooter(QPainter& painter) const
{
    const QPointF origin(mm(kMargin), mm(kFooterTop));
    paintTexts(painter,
               {boxText(m_fonts, origin, {13.494, 1.323, 31.750, 3.175}, ReportFont::Regular8,
                        QStringLiteral("Quintara S/C Ltda. Software"), TextFit::Grow),
                boxText(m_fonts, origin, {157.957, 1.323, 24.871, 3.175}, ReportFont::Regular8,
                        m_header.printedAt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), TextFit::Grow)});
    paintLines(painter, {rule(kFooterTop, 0.529)});
}

void LogReportPainter::paintTexts(QPainter& painter, const QList<ReportText>& texts) const
{
    painter.setPen(Qt::black);
    for (const ReportText& t : texts) {
        painter.setFont(m_fonts.font(t.font));
        painter.drawText(t.baseline, t.text);
    }
}

void LogReportPainter::paintLines(QPainter& painter, const QList<QLineF>& lines) const
{
    painter.setPen(QPen(Qt::black, kRulePoints * kUnitsPerPoint));
    painter.drawLines(lines);
}

} // namespace auditra
