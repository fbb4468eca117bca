#pragma once
// The viewer's objects in their order of creation: the main window first (creating it checks the
// station's configuration), then the log data module, the system data module and the hidden base
// form. They go in the reverse order: the registry is freed, then the log connection closes; last
// the analytics client is released, which lets the hits still on their way finish.
#include "analytics/TForm.h"
#include "app/auditsession/AuditSession.h"
#include "app/viewer/TfrmPrincipal_Log.h"
#include "data/DataModules.h"
#include "data/LogSearchFeed.h"

#include <QWidget>

namespace auditra {

class ViewerProgram {
public:
    explicit ViewerProgram(TfrmPrincipal_Log::Environment environment);
    ~ViewerProgram();
    ViewerProgram(const ViewerProgram&) = delete;
    ViewerProgram& operator=(const ViewerProgram&) = delete;

    // Shows the main window and runs the message loop until the window closes; returns at once
    // with status 1 when start-up ended the program or the analytics settings are refused, and
    // with status 0 when the user closed the window during start-up.
    int run();

    TfrmPrincipal_Log frmPrincipal_Log;
    TdmLog dmLog{app::triggerAuditSession(), app::makeLogModuleCipher()};
    Tdm dm{dmLog};
    // Runs the window's searches on a worker thread; it goes before the data modules.
    LogSearchFeed searchFeed{dmLog.cdsPesq};
    // The empty form of the suite's base window class, never shown.
    TForm Frm;

private:
    void useRegistryForAnalytics();
};

} // namespace auditra
