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
    const auto agenda = [&programa, &janela, arquivo] {
        QTimer::singleShot(300, &janela, [&programa, &janela] {
            // Written as the user types them, with the fields' own (regional) separator.
            const auto data = [](const TEvDateEdit* campo, const char* dia, const char* mes) {
                return QStringList{QLatin1String(dia), QLatin1String(mes), QStringLiteral("2024")}.join(
                    campo->rules().separator());
            };
            janela.edData1->setDateText(data(janela.edData1, "01", "03"));
            janela.edData2->setDateText(data(janela.edData2, "31", "03"));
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
    };
    // The sample search waits for start-up, which runs as the window shows and may take a while.
    if (janela.isVisible())
        agenda();
    else
        QObject::connect(&janela, &TfrmPrincipal_Log::startUpEnded, &janela, agenda, Qt::SingleShotConnection);
}

} // namespace auditra
