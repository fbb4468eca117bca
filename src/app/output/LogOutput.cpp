#include "app/output/LogOutput.h"

#include "app/output/LogReport.h"
#include "app/output/LogReportRecords.h"
#include "app/output/LogCsvWriter.h"
#include "app/output/LogXmlExport.h"
#include "app/output/ReportPreview.h"
#include "data/DataModules.h"
#include "core/Exceptions.h"
#include "core/MessageService.h"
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

// Before any search there is no result to print or save; the data layer's own error for a
// closed dataset would tell the user nothing.
bool refusedWithoutResult(const LogResult& result)
{
    if (result.active())
        return false;
    showMessage(QStringLiteral("Atenção"), noResultText(), MessageIcon::Information);
    return true;
}

// Runs `save`, which gives the path it wrote, with the busy cursor, and tells the user where the
// file went, or why it did not.
void saveAndTell(const std::function<QString()>& save, const RecordProgress& progress)
{
    const auto tell = [](const QString& text) { MostraMensagem(text, MsgDlgType::Information, MsgDlgButton::OK); };
    try {
        QString path;
        {
            const WaitCursor busy;
            path = save();
        }
        reportDone(progress);
        tell(QStringLiteral("Salvo em:\r\r") + path);
    } catch (const EOperationCancelled&) {
        reportDone(progress);
        tell(exportCancelledText());
    } catch (const Exception& e) {
        reportDone(progress);
        tell(QStringLiteral("O Seguinte erro ocorreu: ") + e.message());
    } catch (const std::exception& e) {
        reportDone(progress);
        tell(QStringLiteral("O Seguinte erro ocorreu: ") + QString::fromLocal8Bit(e.what()));
    }
}

} // namespace

QString exportCancelledText()
{
    return QStringLiteral("Exportação cancelada. O arquivo não foi gravado.");
}

QString nothingToPrintText()
{
    return QStringLiteral("A pesquisa não encontrou nenhum registro. Não há o que imprimir.");
}

QString noResultText()
{
    return QStringLiteral("Não há resultado de pesquisa. Faça uma pesquisa antes de imprimir ou exportar.");
}

void printLog(TdmLog& dmLog, const LogFilter& panel, QWidget* parent, const RecordProgress& progress)
{
    LogResult& result = dmLog.cdsPesq;
    if (refusedWithoutResult(result))
        return;
    if (result.isEmpty()) {
        showMessage(QStringLiteral("Atenção"), nothingToPrintText(), MessageIcon::Information);
        return;
    }
    result.first();
    LogReport report(LogReportHeader::fromPanel(panel, QDateTime::currentDateTime()));
    try {
        const WaitCursor busy;
        qint64 records = 0;
        runReading(progress, [&] {
            forEachLogReportRecord(
                result,
                [&](const LogReportRecord& r) {
                    report.addRecord(r);
                    reportProgress(progress, ++records);
                },
                [&] { return stillWanted(progress, records); });
            report.finish();
        });
    } catch (const EOperationCancelled&) {
        reportDone(progress);
        return;
    } catch (...) {
        reportDone(progress);
        throw;
    }
    reportDone(progress);
    TfrmReportPreview preview(report, parent);
    preview.exec();
}

void exportXml(TdmLog& dmLog, const QString& folder)
{
    exportXml(dmLog, [&folder] { return XmlExportTarget{folder}; });
}

void exportXml(TdmLog& dmLog, const std::function<XmlExportTarget()>& target, const RecordProgress& progress)
{
    if (refusedWithoutResult(dmLog.cdsPesq))
        return;
    saveAndTell(
        [&] {
            const XmlExportTarget where = target();
            const QString path = QDir::toNativeSeparators(QDir(where.folder).filePath(QStringLiteral("Log.xml")));
            runReading(progress, [&] { saveLogXml(dmLog.cdsPesq, path, where.ownerOnly, progress); });
            return path;
        },
        progress);
}

void exportCsv(TdmLog& dmLog, const QString& path, const RecordProgress& progress)
{
    if (refusedWithoutResult(dmLog.cdsPesq))
        return;
    saveAndTell(
        [&] {
            runReading(progress, [&] { saveLogCsv(dmLog.cdsPesq, path, progress); });
            return QDir::toNativeSeparators(path);
        },
        progress);
}

} // namespace auditra
