#pragma once
// Lays the records of the log report out on pages as they come: one detail band per record, its
// log memo stretching, wrapping and continuing on the next page when it does not fit. Only the
// page being filled is held; each full page goes to the sink.
#include "app/output/LogReportBands.h"
#include "app/output/ReportPage.h"

#include <functional>

namespace auditra {

// One audit record as the report prints it: the values' display texts.
struct LogReportRecord {
    QString date;
    QString time;
    QString action;
    QString table;
    QString db;
    QString cpf;
    QString user;
    QString log; // null or empty: no memo line
};

class LogReportLayout {
public:
    using PageSink = std::function<void(const ReportPage&)>;
    // detailTop: where the first band of a page begins (page units), under the page header.
    explicit LogReportLayout(PageSink sink, double detailTop = mm(reportbands::kDetailTop));

    void addRecord(const LogReportRecord& record);
    // Hands over the last page; a report without records has none.
    void finish();

private:
    void addFixedPart(const LogReportRecord& record);
    void newPage();
    int memoLinesFitting(double top) const;

    PageSink m_sink;
    ReportFonts m_fonts;
    double m_lineHeight = 0;
    ReportPage m_page;
    double m_detailTop = 0;
    double m_y = 0; // where the next band begins, page units
};

} // namespace auditra
