// auditra-screenshot: the viewer's own start-up and window, for looking at it on a machine without
// a display. Same arguments as AuditraDB (launch token first), then "--auto-screenshot FILE": once
// the message loop runs, a sample search fills the window, its picture goes to FILE and the
// program ends. Nobody would close a message box there, so every message goes to standard error.
// It is a program of its own so that the viewer itself never writes pictures of audit data to a
// path its command line names.
#include "app/viewer/AutoScreenshot.h"
#include "app/viewer/QtTranslations.h"
#include "app/viewer/ViewerProgram.h"
#include "core/MessageService.h"
#include "errors/AppException.h"
#include "errors/AuditraApplication.h"
#include "platform/CoreDumps.h"
#include "platform/StandardDescriptors.h"
#include "platform/TerminationSignals.h"

#include <QFont>

#include <cstdio>

using namespace auditra;
using namespace std::chrono_literals;

int main(int argc, char* argv[])
{
    ensureStandardDescriptors();
    forbidCoreDumps(); // it holds the same settings and session as the viewer
    // Nothing of a screenshot run is worth keeping: a signal ends it at once, whatever it waits on.
    const TerminationSignals terminations([](int signal) { endBySignal(signal); }, 0ms);
    ViewerProgram* running = nullptr; // the program whose system connection the handler reopens
    AuditraApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Auditra"));
    installQtTranslations(app);
    QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed"));
    const QString screenshotPath = screenshotFile(QCoreApplication::arguments());
    if (screenshotPath.isEmpty()) {
        std::fprintf(stderr, "usage: auditra-screenshot Auditra_Quintara --auto-screenshot FILE\n");
        return 2;
    }
    try {
        // Messages: the message service's default, standard error.
        registerAppExceptionHandler([&running] { return running ? &running->dm.Conexao : nullptr; });

        ViewerProgram program(TfrmPrincipal_Log::Environment::ofThisProcess());
        running = &program;
        scheduleScreenshot(program, screenshotPath);
        int status = program.run();
        if (program.frmPrincipal_Log.ended()) {
            std::fprintf(stderr, "auditra-screenshot: start-up ended the program; no screenshot was taken\n");
            status = status != 0 ? status : 1;
        }
        running = nullptr;
        return status;
    } catch (const std::exception& e) {
        running = nullptr;
        printToStandardError(QString::fromUtf8(e.what()));
        return 1;
    }
}
