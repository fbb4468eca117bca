// AuditraDB: the audit-log viewer of the VEXO suite, started by the suite's main module with the
// launch token as its first argument.
#include "app/auditsession/AuditSession.h"
#include "app/viewer/QtTranslations.h"
#include "app/viewer/ViewerProgram.h"
#include "app/viewer/ViewerTexts.h"
#include "errors/AppException.h"
#include "errors/AuditraApplication.h"
#include "errors/MessageBoxService.h"
#include "errors/SystemConnection.h"
#include "platform/CoreDumps.h"
#include "platform/TerminationSignals.h"

#include <QApplication>
#include <QFont>

#include <mutex>

using namespace auditra;
using namespace std::chrono_literals;

int main(int argc, char* argv[])
{
    forbidCoreDumps();
    // A shutdown or Ctrl+C closes the viewer as its close button does once the window is in use:
    // the connections close and an export under way is stopped, its file left as it was. During
    // start-up, which holds nothing of the user's, the program ends at once: a connection waiting on
    // the server or a message box waiting for a click would hold it there.
    std::mutex emUsoMutex;
    bool emUso = false;
    const TerminationSignals sinais(
        [&](int sinal) {
            const std::lock_guard lock(emUsoMutex);
            if (!emUso)
                endBySignal(sinal);
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [] {
                    QApplication::closeAllWindows();
                    QCoreApplication::quit();
                },
                Qt::QueuedConnection);
        },
        5s);
    const auto usar = [&](bool sim) {
        const std::lock_guard lock(emUsoMutex);
        emUso = sim;
    };

    AuditraApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Auditra"));
    installQtTranslations(app);
    // The windows are laid out for Tahoma, which Linux desktops rarely have; the condensed DejaVu
    // face keeps a date beside the calendar button in the date fields' 82 pixels.
    QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed"));
    MessageBoxService aMessageBoxService;
    MessageService::setInstance(&aMessageBoxService);
    int resultado = 1;
    try {
        registerAppExceptionHandler();
        // The log module's parts from the floors above it: the audit session it starts on a
        // database audited by triggers, and its cipher.
        app::installAuditSession();
        app::installLogModuleParts();
        ViewerProgram programa(TfrmPrincipal_Log::Environment::ofThisProcess());
        setSystemConnectionProvider([&programa] { return &programa.dm.Conexao; });
        resultado = programa.run([&usar] { usar(true); });
        usar(false);
        setSystemConnectionProvider({});
    } catch (const std::exception& e) {
        // What start-up cannot go on without (a settings file that must not be read) ends it here.
        usar(false);
        setSystemConnectionProvider({});
        showMessage(attentionBoxCaption(), QString::fromUtf8(e.what()), MessageIcon::Error);
        resultado = 1;
    }
    MessageService::setInstance(nullptr);
    return sinais.received() != 0 ? statusOfSignal(sinais.received()) : resultado;
}
