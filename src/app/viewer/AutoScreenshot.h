#pragma once
// For looking at the viewer on a machine without a display: once start-up has run, a sample
// search (March 2024) fills the main window, its picture is saved as a PNG file and the window
// closes. The program's messages then go to standard error.
#include <QString>

namespace auditra {

class ViewerProgram;

// The file named after "--auto-screenshot" on the command line; empty when the option is absent.
QString screenshotFile(const QStringList& commandLine);

void scheduleScreenshot(ViewerProgram& program, const QString& file);

} // namespace auditra
