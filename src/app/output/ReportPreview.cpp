/*
 * A dialog that shows one report page at a time in a scroll area, painted on demand from the
 * report at a scale set by the zoom mode. Its toolbar moves between pages, keeping the page label
 * and the back and forward actions in step, changes the zoom, saves a PDF or prints. The zoom is
 * applied again on every resize of the scroll area's viewport, caught by the event filter, so the
 * fitted modes follow the window. Printing turns the print dialog's range into page indices from 0
 * before the report renders them.
 */
#include "app/output/ReportPreview.h"

#include "app/output/LogReport.h"
#include "app/output/LogReportBands.h"

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace auditra {

using namespace reportbands;

namespace {

constexpr int kGap = 12; // pixels around the page

} // namespace

ReportPageView::ReportPageView(LogReport& report, QWidget* parent) : QWidget(parent), m_report(report)
{
    setObjectName(QStringLiteral("page"));
    // paintEvent fills the whole widget with white itself, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ReportPageView::setPage(int index)
{
    m_page = index;
    update();
}

void ReportPageView::setScale(double pixelsPerUnit)
{
    m_scale = pixelsPerUnit;
    // The widget is the whole page at this scale, so the scroll area scrolls over any part that
    // does not fit.
    setFixedSize(int(mm(kPageWidth) * m_scale), int(mm(kPageHeight) * m_scale));
    update();
}

void ReportPageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // With the painter scaled to pixels per unit, paintPage draws in page units, the same units
    // the printer and the PDF use.
    painter.scale(m_scale, m_scale);
    m_report.paintPage(painter, m_page);
}

TfrmReportPreview::TfrmReportPreview(LogReport& report, QWidget* parent)
    : QDialog(parent),
      m_report(report),
      m_view(new ReportPageView(report)),
      m_scroll(new QScrollArea),
      m_pageLabel(new QLabel)
{
    setWindowTitle(LogReport::documentName());
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowMinimizeButtonHint);

    auto* bar = new QToolBar;
    bar->addAction(QStringLiteral("Salvar PDF..."), this, &TfrmReportPreview::saveAsPdf);
    bar->addAction(QStringLiteral("Imprimir..."), this, &TfrmReportPreview::printPages);
    bar->addSeparator();
    // The previous action is the second of m_backward and the next action the first of m_forward;
    // the page shortcuts below rely on that order.
    m_backward = {bar->addAction(QStringLiteral("Primeira"), this, [this] { showPage(0); }),
                  bar->addAction(QStringLiteral("Anterior"), this, [this] { showPage(currentPage() - 1); })};
    bar->addWidget(m_pageLabel);
    m_forward = {bar->addAction(QStringLiteral("Próxima"), this, [this] { showPage(currentPage() + 1); }),
                 bar->addAction(QStringLiteral("Última"), this, [this] { showPage(m_report.pageCount() - 1); })};
    m_backward[1]->setShortcut(QKeySequence::MoveToPreviousPage);
    m_forward[0]->setShortcut(QKeySequence::MoveToNextPage);
    bar->addSeparator();
    bar->addAction(QStringLiteral("Largura da página"), this, [this] { setZoom(Zoom::PageWidth); });
    bar->addAction(QStringLiteral("Página inteira"), this, [this] { setZoom(Zoom::WholePage); });
    bar->addAction(QStringLiteral("100%"), this, [this] { setZoom(Zoom::ActualSize); });
    bar->addSeparator();
    bar->addAction(QStringLiteral("Fechar"), this, &QDialog::accept);

    m_scroll->setWidget(m_view);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn); // the page width does not jump
    m_scroll->viewport()->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_scroll);

    // The viewport's size is not final here; the resize events caught in eventFilter fit the zoom
    // again once the window is laid out.
    setWindowState(Qt::WindowMaximized);
    showPage(0);
    applyZoom();
}

int TfrmReportPreview::currentPage() const
{
    return m_view->page();
}

void TfrmReportPreview::showPage(int index)
{
    // Out-of-range requests are clamped: on the last of 5 pages, the next action asks for 5 and
    // stays at 4.
    const int page = qBound(0, index, m_report.pageCount() - 1);
    m_view->setPage(page);
    // Each page is shown from its top.
    m_scroll->verticalScrollBar()->setValue(0);
    m_pageLabel->setText(QStringLiteral(" Página %1 de %2 ").arg(page + 1).arg(m_report.pageCount()));
    for (QAction* a : std::as_const(m_backward))
        a->setEnabled(page > 0);
    for (QAction* a : std::as_const(m_forward))
        a->setEnabled(page + 1 < m_report.pageCount());
}

void TfrmReportPreview::setZoom(Zoom zoom)
{
    m_zoom = zoom;
    applyZoom();
}

void TfrmReportPreview::applyZoom()
{
    // The space left after the gap on each side: an 800-pixel-wide viewport leaves 776 pixels for
    // the page.
    const QSize room = m_scroll->viewport()->size() - QSize(2 * kGap, 2 * kGap);
    const double toWidth = room.width() / mm(kPageWidth);
    switch (m_zoom) {
    case Zoom::PageWidth:
        m_view->setScale(toWidth);
        break;
    case Zoom::WholePage:
        // The smaller of the two fits, so both the width and the height of the page are in view.
        m_view->setScale(qMin(toWidth, room.height() / mm(kPageHeight)));
        break;
    case Zoom::ActualSize:
        // Screen dots per inch over 720 units per inch: at 96 dpi, about 0.133 pixels per unit.
        m_view->setScale(logicalDpiX() / kUnitsPerInch);
        break;
    }
}

bool TfrmReportPreview::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        applyZoom();
    return QDialog::eventFilter(watched, event);
}

void TfrmReportPreview::saveAsPdf()
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Salvar como PDF"),
                                                      QDir::home().filePath(LogReport::pdfFileName()),
                                                      QStringLiteral("Arquivo PDF (*.pdf)"));
    if (!path.isEmpty())
        m_report.savePdf(path);
}

void printReport(LogReport& report, QPrinter& printer, int currentPage)
{
    int first = 0;
    int last = report.pageCount() - 1;
    switch (printer.printRange()) {
    case QPrinter::PageRange:
        // A from-page of 1 or more is turned from counting from 1 to counting from 0, so pages 3
        // to 5 become 2 to 4, and the end is cut to the last page.
        if (printer.fromPage() > 0) { // 0: the range was left open
            first = printer.fromPage() - 1;
            last = qMin(last, printer.toPage() - 1);
        }
        break;
    case QPrinter::CurrentPage:
        first = last = currentPage;
        break;
    case QPrinter::AllPages:
    case QPrinter::Selection:
        break;
    }
    // A range that holds no page, such as one starting past the last page, prints nothing.
    if (first <= last)
        report.render(printer, first, last);
}

void TfrmReportPreview::printPages()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(LogReport::documentName());
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setFullPage(true); // the report places its own margins from the paper's edge
    QPrintDialog dialog(&printer, this);
    dialog.setOptions(dialog.options() | QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintCurrentPage);
    // The dialog counts pages from 1, the same way printReport reads fromPage and toPage.
    dialog.setMinMax(1, m_report.pageCount());
    if (dialog.exec() == QDialog::Accepted)
        printReport(m_report, printer, currentPage());
}

} // namespace auditra
