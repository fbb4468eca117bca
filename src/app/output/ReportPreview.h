#pragma once
// The report's preview: one page at a time, maximised, zoomed to the page width, from which the
// user saves the report as PDF (offered first) or prints it. Pages are painted from the report's
// page store when shown, so a long report costs no more memory than a short one.
#include <QDialog>

class QLabel;
class QPrinter;
class QScrollArea;

namespace auditra {

class LogReport;

// Prints the pages the printer's range names: all, the current one (currentPage, from 0), or
// pages from-to as the print dialog counts them (from 1).
void printReport(LogReport& report, QPrinter& printer, int currentPage);

class ReportPageView : public QWidget {
public:
    explicit ReportPageView(LogReport& report, QWidget* parent = nullptr);
    void setPage(int index);
    int page() const { return m_page; }
    void setScale(double pixelsPerUnit); // pixels per page unit

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    LogReport& m_report;
    int m_page = 0;
    double m_scale = 0.01;
};

class TfrmReportPreview : public QDialog {
    Q_OBJECT
public:
    enum class Zoom { PageWidth, WholePage, ActualSize };

    TfrmReportPreview(LogReport& report, QWidget* parent);

    int currentPage() const; // from 0
    void showPage(int index);
    Zoom zoom() const { return m_zoom; }
    void setZoom(Zoom zoom);

public slots:
    void saveAsPdf();
    void printPages();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyZoom();

    LogReport& m_report;
    ReportPageView* m_view;
    QScrollArea* m_scroll;
    QLabel* m_pageLabel;
    QList<QAction*> m_backward;
    QList<QAction*> m_forward;
    Zoom m_zoom = Zoom::PageWidth;
};

} // namespace auditra
