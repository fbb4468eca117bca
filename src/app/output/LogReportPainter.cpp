#include "app/output/LogReportPainter.h"

#include "app/output/LogReportBands.h"

#include <QPaintDevice>
#include <QPainter>
#include <QStringList>

#include <array>

namespace auditra {

using namespace reportbands;

namespace {

QLineF rule(double bandTop, double top)
{
    const double y = mm(bandTop + top);
    return {mm(kMargin + kRuleLeft), y, mm(kMargin + kRuleLeft + kRuleWidth), y};
}

// The content filter's label: its first line beside the program filter's label, further lines as
// wide as the header's filter rows.
constexpr ReportBox kContent{24.077, 27.517, 95.250, 3.969};
constexpr double kContentWiderLines = 156.104;
constexpr double kFilterRowPitch = 23.019 - 18.521;
// However long the content filter, a detail band still fits under the header.
constexpr int kContentMaxLines = 1 + int((kFooterTop - kDetailTop - kDetailHeight) / kFilterRowPitch);

// The text in lines no wider than the widths (the second for every further line), broken after a
// blank where one is on the line and anywhere inside a word too long for a line; joined, the
// lines give the text back.
QStringList wrapped(const QString& text, const QFontMetricsF& metrics, double firstWidth, double width, int maxLines)
{
    QStringList lines;
    QString rest = text;
    while (!rest.isEmpty()) {
        const double room = mm(lines.isEmpty() ? firstWidth : width);
        qsizetype fits = 0;
        while (fits < rest.size() && metrics.horizontalAdvance(rest.left(fits + 1)) <= room)
            ++fits;
        if (fits == rest.size()) {
            lines.append(rest);
            break;
        }
        if (lines.size() + 1 == maxLines) { // only where no page could hold it
            const QString ellipsis = QStringLiteral("…");
            while (fits > 0 && metrics.horizontalAdvance(rest.left(fits) + ellipsis) > room)
                --fits;
            lines.append(rest.left(fits) + ellipsis);
            break;
        }
        fits = qMax<qsizetype>(fits, 1);
        const qsizetype blank = rest.left(fits).lastIndexOf(u' ');
        if (blank > 0)
            fits = blank + 1;
        lines.append(rest.left(fits));
        rest.remove(0, fits);
    }
    return lines.isEmpty() ? QStringList{QString()} : lines;
}

} // namespace

LogReportPainter::LogReportPainter(LogReportHeader header) : m_header(std::move(header))
{
    m_printedAt = m_header.printedAt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    m_contentLines = wrapped(m_header.content, m_fonts.metrics(ReportFont::Regular10), kContent.width,
                             kContentWiderLines, kContentMaxLines);
}

double LogReportPainter::headerGrowth() const
{
    return double(m_contentLines.size() - 1) * kFilterRowPitch;
}

double LogReportPainter::detailTop() const
{
    return mm(kDetailTop + headerGrowth());
}

void LogReportPainter::usePageUnits(QPainter& painter, const QPaintDevice& device)
{
    painter.scale(device.logicalDpiX() / kUnitsPerInch, device.logicalDpiY() / kUnitsPerInch);
}

ReportPage LogReportPainter::wholePage(const ReportPage& body, int pageNumber, int pageCount) const
{
    ReportPage page;
    page.texts = headerTexts(pageNumber, pageCount);
    page.texts.reserve(page.texts.size() + body.texts.size() + 2);
    page.texts.append(body.texts);
    const QPointF footer(mm(kMargin), mm(kFooterTop));
    page.texts.append(boxText(m_fonts, footer, {13.494, 1.323, 31.750, 3.175}, ReportFont::Regular8,
                              QStringLiteral("Quintara S/C Ltda. Software"), TextFit::Grow));
    page.texts.append(
        boxText(m_fonts, footer, {157.957, 1.323, 24.871, 3.175}, ReportFont::Regular8, m_printedAt, TextFit::Grow));
    // The header's two rules lie along the bottom of their 1.852 mm boxes.
    page.lines.reserve(body.lines.size() + 3);
    page.lines.append(rule(kMargin, 16.404 + 1.852));
    page.lines.append(rule(kMargin, 30.692 + 1.852 + headerGrowth()));
    page.lines.append(body.lines);
    page.lines.append(rule(kFooterTop, 0.529));
    return page;
}

void LogReportPainter::paint(QPainter& painter, const ReportPage& body, int pageNumber, int pageCount) const
{
    const ReportPage page = wholePage(body, pageNumber, pageCount);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::black);
    for (const ReportText& t : page.texts) {
        painter.setFont(m_fonts.font(t.font));
        painter.drawText(t.baseline, t.text);
    }
    painter.setPen(QPen(Qt::black, kRulePoints * kUnitsPerPoint));
    painter.drawLines(page.lines);
    painter.restore();
}

QList<ReportText> LogReportPainter::headerTexts(int pageNumber, int pageCount) const
{
    const QPointF origin(mm(kMargin), mm(kMargin));
    // The column headings sit under the content filter's last line.
    const double g = headerGrowth();
    struct Label {
        ReportBox box;
        ReportFont font;
        QString text;
    };
    const auto labels = std::to_array<Label>({
        {{10.319, 3.969, 50.800, 5.027}, ReportFont::Bold12, QStringLiteral("Quintara S/C Ltda Software")},
        {{10.319, 13.494, 50.800, 3.969}, ReportFont::Bold10, QStringLiteral("Auditra - Visualizador de Log")},
        {{164.571, 13.494, 21.696, 3.969},
         ReportFont::Regular10,
         QStringLiteral("Página %1 de %2").arg(pageNumber).arg(pageCount)},
        {{10.319, 18.521, 10.848, 3.969}, ReportFont::Regular10, QStringLiteral("Filtros:")},
        {{24.077, 18.521, 48.154, 3.969}, ReportFont::Regular10, m_header.date},
        {{74.348, 18.521, 45.244, 3.969}, ReportFont::Regular10, m_header.cpf},
        {{121.249, 18.521, 59.002, 3.969}, ReportFont::Regular10, m_header.user},
        {{24.077, 23.019, 31.221, 3.969}, ReportFont::Regular10, m_header.time},
        {{74.353, 23.019, 45.244, 3.969}, ReportFont::Regular10, m_header.action},
        {{121.179, 23.019, 59.003, 3.969}, ReportFont::Regular10, m_header.table},
        // The program filter has its own label at the right of the content filter's row, so
        // that the table filter keeps lblTabela; the content filter wraps short of it.
        {{121.179, 27.517, 59.003, 3.969}, ReportFont::Regular10, m_header.program},
        {{10.319, 33.338 + g, 7.408, 3.969}, ReportFont::Regular10, QStringLiteral("Data")},
        {{33.073, 33.338 + g, 7.673, 3.969}, ReportFont::Regular10, QStringLiteral("Hora")},
        {{53.181, 33.338 + g, 7.938, 3.969}, ReportFont::Regular10, QStringLiteral("Ação")},
        {{82.550, 33.338 + g, 10.583, 3.969}, ReportFont::Regular10, QStringLiteral("Tabela")},
        {{169.592, 33.338 + g, 6.879, 3.969}, ReportFont::Regular10, QStringLiteral("DB")},
        {{10.319, 37.042 + g, 6.879, 4.233}, ReportFont::Regular10, QStringLiteral("CPF")},
        {{53.181, 37.040 + g, 12.171, 3.969}, ReportFont::Regular10, QStringLiteral("Usuário")},
        {{10.319, 40.750 + g, 5.821, 3.969}, ReportFont::Regular10, QStringLiteral("Log")},
    });
    QList<ReportText> texts;
    for (const auto& l : labels) // labels grow with their text; the page count ends at the right rule
        texts.append(
            boxText(m_fonts, origin, l.box, l.font, l.text, &l == &labels[2] ? TextFit::GrowLeft : TextFit::Grow));
    for (qsizetype i = 0; i < m_contentLines.size(); ++i) {
        const ReportBox line{kContent.left, kContent.top + double(i) * kFilterRowPitch, kContent.width,
                             kContent.height};
        texts.append(boxText(m_fonts, origin, line, ReportFont::Regular10, m_contentLines[i], TextFit::Grow));
    }
    return texts;
}

} // namespace auditra
