#pragma once
// Writes the report's pages to a PDF file as they are painted, one page at a time: each text one
// text operator in the standard Helvetica fonts (metric-compatible with the Arial the layout
// measures, so nothing is embedded and nothing shaped again), each rule one stroke, each page's
// content compressed. A4 portrait, page units from the paper's top-left corner.
#include "app/output/ReportPage.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <vector>

namespace auditra {

class ReportPdfWriter {
public:
    // Raises Exception when the file cannot be created.
    ReportPdfWriter(const QString& path, const QString& title);
    // A writer not finished removes its file: no half-written document is left behind.
    ~ReportPdfWriter();
    ReportPdfWriter(const ReportPdfWriter&) = delete;
    ReportPdfWriter& operator=(const ReportPdfWriter&) = delete;

    // Raises Exception when the file refuses the page.
    void addPage(const ReportPage& page);
    // Writes the page tree and the cross-reference table and closes the file; raises Exception
    // when that fails.
    void finish();

private:
    void writeHead(const QString& title);
    void beginObject(int number);
    void write(QByteArrayView bytes);
    [[noreturn]] void fail();

    QString m_path;
    QFile m_file;
    std::vector<qint64> m_offsets; // where each object begins, by number from 1; two more a page
    int m_pageCount = 0;
    bool m_finished = false;
};

} // namespace auditra
