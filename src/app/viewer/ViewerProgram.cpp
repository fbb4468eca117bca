#include "app/viewer/ViewerProgram.h"

#include <QApplication>

namespace auditra {

ViewerProgram::ViewerProgram(TfrmPrincipal_Log::Ambiente ambiente) : frmPrincipal_Log(std::move(ambiente))
{
    frmPrincipal_Log.UsarModulos(dmLog, dm);
    Frm.setWindowTitle(QStringLiteral("Frm"));
}

int ViewerProgram::run()
{
    if (frmPrincipal_Log.encerrado())
        return 0;
    frmPrincipal_Log.show();
    if (frmPrincipal_Log.encerrado())
        return 0;
    return QApplication::exec();
}

} // namespace auditra
