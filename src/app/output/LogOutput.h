#pragma once
// What the main window's "&Imprimir" and "&Exportar XML" do with the search result.
#include "app/search/LogSearch.h"

class QWidget;

namespace auditra {

class TdmLog;

// Prints the search result as the log report, in its preview. Nothing happens when the result is
// closed or empty. The panel's texts go to the page header as the controls hold them.
void imprimirLog(TdmLog& dmLog, const LogFilter& panel, QWidget* parent);

// Saves the search result to Log.xml in the program's folder, replacing the file, and tells the
// user where it went, or what went wrong, through MostraMensagem with the information icon.
void exportarXml(TdmLog& dmLog, const QString& programFolder);

} // namespace auditra
