// auditra-screenshot: the viewer's own start-up and window, for looking at it on a machine without
// a display. Same arguments as AuditraDB (launch token first), then "--auto-screenshot FILE": once
// the message loop runs, a sample search fills the window, its picture goes to FILE and the
// program ends. Nobody would close a message box there, so every message goes to standard error.
// It is a program of its own so that the viewer itself never writes pictures of audit data to a
// path its command line names.
#include "app/viewer/AutoScreenshot.h"
#include "app/viewer/QtTranslations.h"
#include "app/viewer/ViewerProgram.h"
#include "errors/AppException.h"
#include "errors/AuditraApplication.h"
#include "errors/SystemConnection.h"
#include "platform/StandardDescriptors.h"

#include <QFont>

#include <cstdio>

using namespace auditra;

int main(int argc, char* argv[])
{
    ensureStandardDescriptors();
    AuditraApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Auditra"));
    installQtTranslations(app);
    QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed"));
    const QString captura = screenshotFile(QCoreApplication::arguments());
    if (captura.isEmpty()) {
        std::fprintf(stderr, "usage: auditra-screenshot Auditra_Quintara --auto-screenshot FILE\n");
        return 2;
    }
    registerAppExceptionHandler(); // messages: the message service's default, standard error

    ViewerProgram programa(TfrmPrincipal_Log::Environment::ofThisProcess());
    setSystemConnectionProvider([&programa] { return &programa.dm.Conexao; });
    scheduleScreenshot(programa, captura);
    int resultado = programa.run();
    if (programa.frmPrincipal_Log.ended()) {
        std::fprintf(stderr, "auditra-screenshot: start-up ended the program; no screenshot was taken\n");
        resultado = resultado != 0 ? resultado : 1;
    }
    setSystemConnectionProvider({});
    return resultado;
}
