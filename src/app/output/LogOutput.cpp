#include "app/output/LogOutput.h"

#include "app/output/LogReport.h"
#include "app/output/LogReportRecords.h"
#include "app/output/LogXmlExport.h"
#include "app/output/ReportPreview.h"
#include "data/DataModules.h"
#include "core/Exceptions.h"
#include "errors/MostraMensagem.h"

#include <QDir>
#include <QGuiApplication>

namespace auditra {
namespace {

// The busy cursor while the whole result streams in from the server, restored in every case.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

void imprimirLog(TdmLog& dmLog, const LogFilter& panel, QWidget* parent)
{
    LogResult& result = dmLog.cdsPesq;
    if (!result.active() || result.isEmpty())
        return;
    result.first();
    LogReport report(LogReportHeader::fromPanel(panel, QDateTime::currentDateTime()));
    {
        const WaitCursor busy;
        forEachLogReportRecord(result, [&report](const LogReportRecord& r) { report.addRecord(r); });
        report.finish();
    }
    TfrmReportPreview preview(report, parent);
    preview.exec();
}

void exportarXml(TdmLog& dmLog, const QString& programFolder)
{
    const auto tell = [](const QString& text) {
        MostraMensagem(text, MsgDlgType::Information, MsgDlgButton::OK);
    };
    try {
        const QString path = QDir::toNativeSeparators(QDir(programFolder).filePath(QStringLiteral("Log.xml")));
        {
            const WaitCursor busy;
            salvaLogXml(dmLog.cdsPesq, path);
        }
        tell(QStringLiteral("Salvo em:\r\r") + path);
    } catch (const Exception& e) {
        tell(QStringLiteral("O Seguinte erro ocorreu: ") + e.message());
    } catch (const std::exception& e) {
        tell(QStringLiteral("O Seguinte erro ocorreu: ") + QString::fromLocal8Bit(e.what()));
    }
}

} // namespace auditra
