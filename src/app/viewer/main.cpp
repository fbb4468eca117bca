// AuditraDB: the audit-log viewer of the VEXO suite, started by the suite's main module with the
// launch token as its first argument.
#include "app/viewer/QtTranslations.h"
#include "app/viewer/ViewerProgram.h"
#include "errors/AppException.h"
#include "errors/AuditraApplication.h"
#include "errors/MessageBoxService.h"
#include "errors/SystemConnection.h"

#include <QFont>

using namespace auditra;

int main(int argc, char* argv[])
{
    AuditraApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Auditra"));
    installQtTranslations(app);
    // The windows are laid out for Tahoma, which Linux desktops rarely have; the condensed DejaVu
    // face keeps a date beside the calendar button in the date fields' 82 pixels.
    QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed"));
    MessageBoxService aMessageBoxService;
    MessageService::setInstance(&aMessageBoxService);
    registerAppExceptionHandler();

    ViewerProgram programa(TfrmPrincipal_Log::Ambiente::doProcesso());
    setSystemConnectionProvider([&programa] { return &programa.dm.Conexao; });
    const int resultado = programa.run();
    setSystemConnectionProvider({});
    MessageService::setInstance(nullptr);
    return resultado;
}
