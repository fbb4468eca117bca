#pragma once
// What the main window's "&Imprimir", "&Exportar XML" and the grid's "Exportar CSV..." do with the
// search result. Each reads the records where progress.background puts the reading, then shows
// its preview or its message on the calling thread: given a background, the call returns once
// the reading has started, and the rest follows when it has ended.
#include "app/search/LogSearch.h"
#include "data/OperationProgress.h"

#include <functional>

class QWidget;

namespace auditra {

class TdmLog;

// Prints the search result as the log report, in its preview. Before any search the user is told
// that there is no result, and for a result without records that there is nothing to print. The panel's texts go to the
// page header as the controls hold them. progress is told of every record laid out; when it says
// stop, nothing is shown.
void printLog(TdmLog& dmLog, const LogFilter& panel, QWidget* parent, const RecordProgress& progress = {});

// Where Log.xml goes, and whether only its owner may read it.
struct XmlExportTarget {
    QString folder;
    bool ownerOnly = false;
};

// Saves the search result to Log.xml in the target's folder, replacing the file, and tells the
// user where it went, or what went wrong, through MostraMensagem with the information icon. The
// target is asked for only when there is a result to save; its errors are reported the same way.
// Before any search the user is told that there is no result. progress is told of the records
// written; when it says stop, an existing Log.xml stays as it was and the user is told
// exportCancelledText().
void exportXml(TdmLog& dmLog, const std::function<XmlExportTarget()>& target, const RecordProgress& progress = {});
void exportXml(TdmLog& dmLog, const QString& folder);

// Saves the search result as CSV (LogCsvWriter) to the file at path, the user's choice, replacing
// it, and tells the user as exportXml does, with the same progress and stop.
void exportCsv(TdmLog& dmLog, const QString& path, const RecordProgress& progress = {});

// The information message for "&Imprimir" and "&Exportar XML" before any search.
QString noResultText();
// The information message for "&Imprimir" when the search found no record.
QString nothingToPrintText();
// The message of an export the user stopped.
QString exportCancelledText();

} // namespace auditra
