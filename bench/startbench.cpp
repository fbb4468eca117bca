// The viewer's start as its user meets it: AuditraDB's own run, from its command line (the launch
// token first) to the main window painted once with its filter lists filled, then closed.
// bench/run-start-bench puts it beside the benchmark's VEXO.INI and system.ini and plays the
// suite's main module. Prints the line of FirstPaint.h.
#include "FirstPaint.h"
#include "app/viewer/ViewerMain.h"
#include "app/viewer/ViewerProgram.h"
#include "platform/StandardDescriptors.h"

#include <memory>

using namespace auditra;

int main(int argc, char* argv[])
{
    ensureStandardDescriptors();
    std::unique_ptr<bench::FirstPaint> watch;
    return runViewer(argc, argv, [&watch](ViewerProgram& program) {
        TfrmPrincipal_Log& window = program.frmPrincipal_Log;
        watch = std::make_unique<bench::FirstPaint>(
            window, [&window] { return window.started(); }, [&window] { window.close(); });
        // The window is on screen before it connects; its lists filled, it is painted again.
        QObject::connect(&window, &TfrmPrincipal_Log::startUpEnded, &window, [&window] { window.update(); });
    });
}
