#pragma once
// The laid-out pages of a report, kept in a temporary file so that a report of any length costs
// the same memory; any page can be read back for the preview, the printer or the PDF.
#include "app/output/ReportPage.h"

#include <QDataStream>
#include <QTemporaryFile>

#include <vector>

namespace auditra {

class ReportPageStore {
public:
    ReportPageStore(); // raises Exception when no temporary file can be made
    ReportPageStore(const ReportPageStore&) = delete;
    ReportPageStore& operator=(const ReportPageStore&) = delete;

    void append(const ReportPage& page); // raises Exception when the file refuses the page
    int count() const { return int(m_offsets.size()); }
    ReportPage page(int index);

private:
    QTemporaryFile m_file;
    QDataStream m_stream;
    std::vector<qint64> m_offsets; // where each page begins
    qint64 m_end = 0;
};

} // namespace auditra
