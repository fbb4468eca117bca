#include "app/viewer/ViewerProgram.h"

#include "analytics/AnalyticsSettings.h"
#include "analytics/ObterAnalytics.h"
#include "analytics/TGoogleAnalytics.h"
#include "app/output/LogOutput.h"
#include "app/viewer/ViewerTexts.h"
#include "config/DeploySettings.h"
#include "config/Locations.h"
#include "core/Exceptions.h"
#include "core/MessageService.h"
#include "platform/NetworkState.h"

#include <QApplication>
#include <QTimer>

namespace auditra {

ViewerProgram::ViewerProgram(TfrmPrincipal_Log::Environment environment) : frmPrincipal_Log(std::move(environment))
{
    frmPrincipal_Log.useModules(dmLog, dm, searchFeed);
    frmPrincipal_Log.outputs.print = [this](const LogFilter& filter, const RecordProgress& progress) {
        printLog(dmLog, filter, &frmPrincipal_Log, progress);
    };
    frmPrincipal_Log.outputs.exportXml = [this](const RecordProgress& progress) {
        exportXml(
            dmLog,
            [] {
                const Locations& locations = Locations::instance();
                // On a terminal server the user's own folder: the program's is every user's.
                return XmlExportTarget{locations.userFilesFolder(), locations.terminalServices()};
            },
            progress);
    };
    frmPrincipal_Log.outputs.exportCsv = [this](const QString& path, const RecordProgress& progress) {
        exportCsv(dmLog, path, progress);
    };
    Frm.setWindowTitle(QStringLiteral("Frm"));
    useRegistryForAnalytics();
}

// The analytics client seeds its town and state from the client registry; before the registry
// holds the entity's row it cannot tell, and the client leaves both empty.
void ViewerProgram::useRegistryForAnalytics()
{
    const auto loadedRegistry = [this]() -> const TCadCli& {
        if (!dm.cadcli || !dm.cadcli->atualizado())
            throw Exception(QStringLiteral("Cadastro do cliente não carregado."));
        return *dm.cadcli;
    };
    AnalyticsEnvironment environment = AnalyticsEnvironment::ofThisProcess();
    environment.registryCity = [loadedRegistry] { return loadedRegistry().CIDADE(); };
    environment.registryState = [loadedRegistry] { return loadedRegistry().Estado(); };
    setAnalyticsEnvironment(std::move(environment));
}

ViewerProgram::~ViewerProgram()
{
    releaseAnalytics();
    // The registry goes with this program: a later client must not reach it.
    setAnalyticsEnvironment(AnalyticsEnvironment::ofThisProcess());
}

int ViewerProgram::run()
{
    // Usage statistics sent in clear or to a stranger are refused before anything else happens.
    try {
        checkAnalyticsSettings(DeploySettings::instance());
    } catch (const EAnalyticsSettings& refusal) {
        showMessage(attentionBoxCaption(), refusal.message(), MessageIcon::Error);
        return 1;
    }
    // A refused start-up ends with a failure status, so that whoever launched us can tell.
    if (frmPrincipal_Log.ended())
        return 1;
    // The second login starts once start-up has opened the log connection it copies.
    QObject::connect(&frmPrincipal_Log, &TfrmPrincipal_Log::startUpEnded, &frmPrincipal_Log, [this] {
        if (frmPrincipal_Log.started())
            searchFeed.connectAhead();
    });
    frmPrincipal_Log.show();
    if (frmPrincipal_Log.ended())
        return 1;
    if (!frmPrincipal_Log.isVisible())
        return 0; // closed before the message loop runs: nothing would end it
    // The network-state backend takes tens of milliseconds to load: it loads once the message loop
    // runs, so that the window's first paint does not wait for it. Until then the usage
    // statistics ask the routing table whether the machine is online.
    QTimer::singleShot(0, [] { watchNetworkState(); });
    return QApplication::exec();
}

} // namespace auditra
