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
    const qsizetype option = commandLine.indexOf(QStringLiteral("--auto-screenshot"));
    return option > 0 ? commandLine.value(option + 1) : QString();
}

namespace {

// The sample search, typed and started as a user does it; the fifth record becomes current.
void runSampleSearch(ViewerProgram& program)
{
    TfrmPrincipal_Log& window = program.frmPrincipal_Log;
    // Written as the user types them, with the fields' own (regional) separator.
    const auto date = [](const TEvDateEdit* field, const char* day, const char* month) {
        return QStringList{QLatin1String(day), QLatin1String(month), QStringLiteral("2024")}.join(
            field->rules().separator());
    };
    auto* initialDate = window.findChild<TEvDateEdit*>(QStringLiteral("edData1"));
    auto* finalDate = window.findChild<TEvDateEdit*>(QStringLiteral("edData2"));
    initialDate->setDateText(date(initialDate, "01", "03"));
    finalDate->setDateText(date(finalDate, "31", "03"));
    window.findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
    if (program.dmLog.cdsPesq.active())
        program.dmLog.cdsPesq.moveTo(4);
}

} // namespace

void scheduleScreenshot(ViewerProgram& program, const QString& file)
{
    TfrmPrincipal_Log& window = program.frmPrincipal_Log;
    const auto schedule = [&program, &window, file] {
        QTimer::singleShot(300, &window, [&program] { runSampleSearch(program); });
        QTimer::singleShot(1500, &window, [&window, file] {
            if (!window.grab().save(file, "PNG")) {
                std::fprintf(stderr, "auditra-screenshot: cannot write %s\n", qPrintable(file));
                QCoreApplication::exit(1);
                return;
            }
            std::printf("Screenshot of the main window saved in %s\n", qPrintable(file));
            std::fflush(stdout);
            window.close();
        });
    };
    // The sample search waits for start-up, which runs as the window shows and may take a while.
    if (window.isVisible())
        schedule();
    else
        QObject::connect(&window, &TfrmPrincipal_Log::startUpEnded, &window, schedule, Qt::SingleShotConnection);
}

} // namespace auditra
