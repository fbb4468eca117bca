#include "app/viewer/ViewerMain.h"

#include "app/auditsession/AuditSession.h"
#include "app/viewer/QtTranslations.h"
#include "app/viewer/ViewerProgram.h"
#include "app/viewer/ViewerTexts.h"
#include "errors/AppException.h"
#include "errors/AuditraApplication.h"
#include "errors/MessageBoxService.h"
#include "platform/CoreDumps.h"
#include "platform/TerminationSignals.h"

#include <QApplication>
#include <QFont>

#include <mutex>

using namespace std::chrono_literals;

namespace auditra {
namespace {

void setUpApplication(AuditraApplication& app)
{
    QCoreApplication::setApplicationName(QStringLiteral("Auditra"));
    // The desktop entry of the package, whose icon the desktop shows for the viewer's windows.
    QGuiApplication::setDesktopFileName(QStringLiteral("auditra"));
    installQtTranslations(app);
    // The windows are laid out for Tahoma, which Linux desktops rarely have; the condensed DejaVu
    // face keeps a date beside the calendar button in the date fields' 82 pixels.
    QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed"));
}

} // namespace

int runViewer(int argc, char** argv, const std::function<void(ViewerProgram&)>& prepare)
{
    forbidCoreDumps();
    // A shutdown or Ctrl+C closes the viewer as its close button does once the window is in use:
    // the connections close and an export under way is stopped, its file left as it was. During
    // start-up, which holds nothing of the user's, the program ends at once: a connection waiting on
    // the server or a message box waiting for a click would hold it there. The signals are taken
    // before the application starts threads of its own, which inherit them blocked.
    std::mutex inUseMutex;
    bool inUse = false;
    const TerminationSignals terminations(
        [&](int signal) {
            const std::lock_guard lock(inUseMutex);
            if (!inUse)
                endBySignal(signal);
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [] {
                    QApplication::closeAllWindows();
                    QCoreApplication::quit();
                },
                Qt::QueuedConnection);
        },
        5s);
    const auto setInUse = [&](bool yes) {
        const std::lock_guard lock(inUseMutex);
        inUse = yes;
    };

    ViewerProgram* running = nullptr; // the program whose system connection the handler reopens
    AuditraApplication app(argc, argv);
    setUpApplication(app);
    MessageBoxService aMessageBoxService;
    MessageService::setInstance(&aMessageBoxService);
    int status = 1;
    try {
        registerAppExceptionHandler([&running] { return running ? &running->dm.Conexao : nullptr; });
        app::installAuditSession();
        ViewerProgram program(TfrmPrincipal_Log::Environment::ofThisProcess());
        QObject::connect(&program.frmPrincipal_Log, &TfrmPrincipal_Log::startUpEnded, [&setInUse] { setInUse(true); });
        running = &program;
        if (prepare)
            prepare(program);
        status = program.run();
        setInUse(false);
        running = nullptr;
    } catch (const std::exception& e) {
        // What start-up cannot go on without (a settings file that must not be read) ends it here.
        setInUse(false);
        running = nullptr;
        showMessage(attentionBoxCaption(), QString::fromUtf8(e.what()), MessageIcon::Error);
        status = 1;
    }
    MessageService::setInstance(nullptr);
    return terminations.received() != 0 ? statusOfSignal(terminations.received()) : status;
}

} // namespace auditra
