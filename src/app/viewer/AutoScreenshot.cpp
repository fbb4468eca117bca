#include "app/viewer/AutoScreenshot.h"

#include "app/viewer/ViewerProgram.h"
#include "components/EvDateEdit.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include <cstdio>

namespace auditra {

QString screenshotFile(const QStringList& commandLine)
{
    const qsizetype opcao = commandLine.indexOf(QStringLiteral("--auto-screenshot"));
    return opcao > 0 ? commandLine.value(opcao + 1) : QString();
}

void scheduleScreenshot(ViewerProgram& programa, const QString& arquivo)
{
    TfrmPrincipal_Log& janela = programa.frmPrincipal_Log;
    QTimer::singleShot(300, &janela, [&programa, &janela] {
        janela.edData1->SetDateText(QStringLiteral("01/03/2024"));
        janela.edData2->SetDateText(QStringLiteral("31/03/2024"));
        janela.BitBtn1->click();
        if (programa.dmLog.cdsPesq.active())
            programa.dmLog.cdsPesq.moveTo(4);
    });
    QTimer::singleShot(1500, &janela, [&janela, arquivo] {
        if (!janela.grab().save(arquivo, "PNG")) {
            std::fprintf(stderr, "auditra-screenshot: cannot write %s\n", qPrintable(arquivo));
            QCoreApplication::exit(1);
            return;
        }
        std::printf("Screenshot of the main window saved in %s\n", qPrintable(arquivo));
        std::fflush(stdout);
        janela.close();
    });
}

} // namespace auditra
