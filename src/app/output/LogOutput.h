#pragma once
// What the main window's "&Imprimir" and "&Exportar XML" do with the search result.
#include "app/search/LogSearch.h"

#include <functional>

class QWidget;

namespace auditra {

class TdmLog;

// Prints the search result as the log report, in its preview. Nothing happens when the result is
// empty; before any search the user is told that there is no result. The panel's texts go to the
// page header as the controls hold them.
void printLog(TdmLog& dmLog, const LogFilter& panel, QWidget* parent);

// Where Log.xml goes, and whether only its owner may read it.
struct XmlExportTarget {
    QString folder;
    bool ownerOnly = false;
};

// Saves the search result to Log.xml in the target's folder, replacing the file, and tells the
// user where it went, or what went wrong, through MostraMensagem with the information icon. The
// target is asked for only when there is a result to save; its errors are reported the same way.
// Before any search the user is told that there is no result.
void exportXml(TdmLog& dmLog, const std::function<XmlExportTarget()>& target);
void exportXml(TdmLog& dmLog, const QString& folder);

// The information message for "&Imprimir" and "&Exportar XML" before any search.
QString noResultText();

} // namespace auditra
