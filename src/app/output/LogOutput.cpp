#include "app/output/LogOutput.h"

#include "app/output/LogCsvWriter.h"
#include "app/output/LogReport.h"
#include "app/output/LogReportRecords.h"
#include "app/output/LogXmlExport.h"
#include "app/output/ReportPreview.h"
#include "core/Exceptions.h"
#include "core/MessageService.h"
#include "data/DataModules.h"
#include "errors/MostraMensagem.h"

#include <QDir>
#include <QGuiApplication>

#include <exception>
#include <memory>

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

// Tells the user where the file went, or why it did not.
void tellSaved(const QString& path, const std::exception_ptr& error, const RecordProgress& progress)
{
    const auto tell = [](const QString& text) { MostraMensagem(text, MsgDlgType::Information, MsgDlgButton::OK); };
    reportDone(progress);
    if (!error) {
        tell(QStringLiteral("Salvo em:\r\r") + path);
        return;
    }
    try {
        std::rethrow_exception(error);
    } catch (const EOperationCancelled&) {
        tell(exportCancelledText());
    } catch (const Exception& e) {
        tell(QStringLiteral("O Seguinte erro ocorreu: ") + e.message());
    } catch (const std::exception& e) {
        tell(QStringLiteral("O Seguinte erro ocorreu: ") + QString::fromLocal8Bit(e.what()));
    }
}

// A file to save: the path the user is told, and the writing, done where progress.background
// puts it.
struct Saving {
    QString path;
    std::function<void()> write;
};

// Runs `prepare` here and then the writing it gives, with the busy cursor, and tells the user
// where the file went, or why it did not, once the writing has ended.
void saveAndTell(const std::function<Saving()>& prepare, const RecordProgress& progress)
{
    auto busy = std::make_shared<WaitCursor>();
    Saving saving;
    try {
        saving = prepare();
    } catch (...) {
        busy.reset();
        tellSaved({}, std::current_exception(), progress);
        return;
    }
    runReading(progress, std::move(saving.write),
               [busy, path = saving.path, progress](const std::exception_ptr& error) mutable {
                   busy.reset();
                   tellSaved(path, error, progress);
               });
}

// Lays the records of the result out in the report, from the first one, telling progress.
void layOut(LogReport& report, LogResult& result, const RecordProgress& progress)
{
    qint64 records = 0;
    forEachLogReportRecord(
        result,
        [&](const LogReportRecord& r) {
            report.addRecord(r);
            reportProgress(progress, ++records);
        },
        [&] { return stillWanted(progress, records); });
    report.finish();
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
    auto report = std::make_shared<LogReport>(LogReportHeader::fromPanel(panel, QDateTime::currentDateTime()));
    auto busy = std::make_shared<WaitCursor>();
    runReading(
        progress, [report, &result, progress] { layOut(*report, result, progress); },
        [report, busy, parent, progress](const std::exception_ptr& error) mutable {
            busy.reset();
            reportDone(progress);
            if (error) {
                try {
                    std::rethrow_exception(error);
                } catch (const EOperationCancelled&) {
                    return; // the user stopped it: nothing to show
                }
            }
            TfrmReportPreview preview(*report, parent);
            preview.exec();
        });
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
            return Saving{path, [&result = dmLog.cdsPesq, path, ownerOnly = where.ownerOnly, progress] {
                              saveLogXml(result, path, ownerOnly, progress);
                          }};
        },
        progress);
}

void exportCsv(TdmLog& dmLog, const QString& path, const RecordProgress& progress)
{
    if (refusedWithoutResult(dmLog.cdsPesq))
        return;
    saveAndTell(
        [&] {
            return Saving{QDir::toNativeSeparators(path),
                          [&result = dmLog.cdsPesq, path, progress] { saveLogCsv(result, path, progress); }};
        },
        progress);
}

} // namespace auditra
