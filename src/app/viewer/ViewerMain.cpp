#include "app/viewer/ViewerMain.h"

#include "app/auditsession/AuditSession.h"
#include "app/viewer/QtTranslations.h"
#include "app/viewer/ViewerProgram.h"
#include "errors/AppException.h"
#include "errors/AuditraApplication.h"
#include "errors/MessageBoxService.h"
#include "errors/SystemConnection.h"
#include "platform/CoreDumps.h"
#include "platform/TerminationSignals.h"

#include <QApplication>
#include <QFont>

namespace auditra {

int runViewer(int argc, char* argv[], const std::function<void(ViewerProgram&)>& prepare)
{
    forbidCoreDumps();
    AuditraApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Auditra"));
    // The desktop entry of the package, whose icon the desktop shows for the viewer's windows.
    QGuiApplication::setDesktopFileName(QStringLiteral("auditra"));
    installQtTranslations(app);
    // The windows are laid out for Tahoma, which Linux desktops rarely have; the condensed DejaVu
    // face keeps a date beside the calendar button in the date fields' 82 pixels.
    QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed"));
    MessageBoxService aMessageBoxService;
    MessageService::setInstance(&aMessageBoxService);
    registerAppExceptionHandler();
    // A shutdown or Ctrl+C closes the viewer as its close button does: the connections close, and
    // an export under way ends first (it runs on this thread), so no file is left half-written.
    TerminationSignals sinais([](int) {
        QApplication::closeAllWindows();
        QCoreApplication::quit();
    });
    // The log module's parts from the floors above it: the audit session it starts on a database
    // audited by triggers, and its cipher.
    app::installAuditSession();
    app::installLogModuleParts();
    ViewerProgram programa(TfrmPrincipal_Log::Environment::ofThisProcess());
    // Start-up made the first attachment, at which the Firebird client took the signals for itself.
    QObject::connect(&programa.frmPrincipal_Log, &TfrmPrincipal_Log::startUpEnded, [&sinais] { sinais.takeBack(); });
    setSystemConnectionProvider([&programa] { return &programa.dm.Conexao; });
    if (prepare)
        prepare(programa);
    const int resultado = programa.run();
    setSystemConnectionProvider({});
    MessageService::setInstance(nullptr);
    return resultado;
}

} // namespace auditra
